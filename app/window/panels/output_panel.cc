#include "app/window/panels/output_panel.h"

#include <utility>

#include "app/window/history_entry/history_text_control.h"
#include "app/window/panels/panel_text_scroll_area_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tandril/text/widget/tandril_scroll_area_control.h"
#include "ui/control/themed_container_control.h"
#include "ui/control/themed_grid_container_control.h"
#include "ui/theme/theme_class.h"

theme_class output_panel_class;

namespace {

void declare_output_panel() {
    ensure_theme_class(&dialog_panel_control_class);
    output_panel_class.finalise();
}

theme_class_registration output_panel_registration(&output_panel_class, "output_panel", &dialog_panel_control_class,
                                                   &declare_output_panel);

constexpr char plain_classes[] = "panel_control output_panel";
constexpr char input_classes[] = "panel_control output_panel io_panel";

}  // namespace

output_panel::output_panel(substring name, bool unlisted, TextServices& services, result_opener open,
                           output_activate_callback activate)
    : name_("output." + name.str()),
      unlisted_(unlisted),
      activate_(std::move(activate)),
      output_(new plugin_text_widget_control(services, true, nullptr, false)),
      scroll_(new panel_text_scroll_area_control(output_)),
      grid_(new themed_grid_container_control(2, 1)),
      frame_(new themed_container_control),
      input_(new history_text_control(&history_, services, true)) {
    output_->opener = std::move(open);
    output_->current_view()->set_layout_width(unshown_text_layout_width);
    // A build's output follows its newest line.
    if (name == substring("exec")) scroll_->pin_top = false;
    grid_->set_theme_class("panel_grid_control");
    grid_->row_weights = {1, 0};
    grid_->column_weights = {1};
    grid_->set_outside_hspacing(0);
    grid_->add_child(scroll_.get(), 0, 0, grid_align_top | grid_align_left);
    set_frame_classes(plain_classes);
    frame_->add_child(grid_.get());
    add_child(frame_.get());
}

output_panel::~output_panel() = default;

plugin_text_widget_control* output_panel::input_control() const { return input_->entry_control(); }

void output_panel::set_frame_classes(char const* classes) {
    frame_classes_ = classes;
    frame_->set_theme_class(classes);
}

void output_panel::reset(output_input_callback on_input) {
    TextBufferView& view = *output_->current_view();
    view.buffer->clear(false);
    view.set_viewport_position(false, 0, 0);
    view.regions().erase(region_key_match);
    output_->invalidate();
    if (activate_) activate_(output_.get());
    on_input_ = std::move(on_input);
    bool const wanted = bool(on_input_);
    if (wanted == input_shown_) return;
    input_shown_ = wanted;
    if (wanted) {
        set_frame_classes(input_classes);
        grid_->add_child(input_.get(), 1, 0, grid_align_top | grid_align_left);
        grid_->set_outside_hspacing(4);
    } else {
        set_frame_classes(plain_classes);
        grid_->remove_child(input_.get());
        grid_->set_outside_hspacing(0);
    }
}

void output_panel::show(sheet*, value const&) {
    if (on_input_) input_->entry_control()->focus(nullptr);
}

bool output_panel::pre_handle_input(input_event const& event) {
    if (dialog_panel_control::pre_handle_input(event)) return true;
    if (!input_shown_ || !input_->is_in_focus_chain() || !is_plain_enter(event)) return false;
    submit();
    return true;
}

void output_panel::submit() {
    std::string text = input_->text();
    history_.add(std::string(text));
    if (on_input_) on_input_(text);
}

void output_panel::on_focus_gained() {
    if (activate_) activate_(output_.get());
}

bool output_panel::save_state(value_map* state) {
    save_panel_state(*this, history_, state);
    return true;
}

void output_panel::load_state(value_map const& state) { load_panel_state(*this, &history_, state); }
