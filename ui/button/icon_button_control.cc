#include "ui/button/icon_button_control.h"

theme_class icon_button_control_class;

namespace {

void declare_icon_button_control() {
    ensure_theme_class(&button_control_class);
    icon_button_control_class.finalise();
}

theme_class_registration icon_button_control_registration(&icon_button_control_class, "icon_button_control",
                                                          &button_control_class, &declare_icon_button_control);

}  // namespace

icon_toggle_button_control::icon_toggle_button_control(observable<bool>* source) : source(source) {
    watcher.set_callback([this] { set_attribute(attr_selected, this->source->current(), true); });
    watcher.observe(source);
    set_attribute(attr_selected, source->current(), true);
    set_action([this] { this->source->set(!this->source->current(), false); });
}
