/*
 * Builds the private buffer and view behind an input widget and hands the view to the text control
 * base. The settings layer gets its parents before the buffer is created on it, so the buffer
 * starts out with the whole chain in place. Without a settings loader the layer gets no parents
 * here.
 */
#include "tandril/text/widget/tandril_widget_control.h"

#include <utility>

#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

theme_class tandril_widget_control_class;

namespace {

void declare_tandril_widget_control() {
    ensure_theme_class(&tandril_text_control_class);
    tandril_widget_control_class.finalise();
}

theme_class_registration tandril_widget_control_registration(&tandril_widget_control_class,
                                                             "tandril_widget_control", &tandril_text_control_class,
                                                             &declare_tandril_widget_control);

SP<TextBufferView> widget_view(TextServices& services, SP<settings> layer, bool widget_settings) {
    if (!layer) layer = SP<settings>(new settings);
    if (settings_loader* files = services.settings_loader) {
        // Parents are searched from the last added.
        layer->add_parent(files->load("Base File.corvane-settings"));
        // The parents go onto the caller's own layer object, not a copy. A key found in both the
        // base file and the preferences takes the preferences' value, and either widget file
        // overrides both.
        layer->add_parent(files->load(TextServices::preferences_name));
        if (widget_settings) {
            layer->add_parent(files->load("Widget.corvane-settings"));
            layer->add_parent(files->load("Widget - Theme.corvane-settings"));
        }
    }
    SP<TextBuffer> buffer = services.create_buffer(std::move(layer));
    return buffer->create_view(services.font_factory.get(), true);
}

}  // namespace

// The view is built while the base is being initialised, before any member exists, which is why
// its builder is a free function.
tandril_widget_control::tandril_widget_control(TextServices& services, bool multi_line, SP<settings> layer,
                                               bool widget_settings)
    : tandril_text_control(widget_view(services, std::move(layer), widget_settings), services.context()),
      multi_line(multi_line) {
    set_theme_class("text_area_control");
}
