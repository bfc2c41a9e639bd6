#include "app/window/panels/input_panel.h"

#include <utility>

#include "core/main_thread_queue.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "ui/commands/bound_command.h"
#include "ui/control/themed_container_control.h"
#include "ui/control/themed_grid_container_control.h"
#include "ui/label/label_control.h"
#include "ui/theme/theme_class.h"

theme_class input_panel_class;

namespace {

void declare_input_panel() {
    ensure_theme_class(&dialog_panel_control_class);
    input_panel_class.finalise();
}

theme_class_registration input_panel_registration(&input_panel_class, "input_panel", &dialog_panel_control_class,
                                                  &declare_input_panel);

std::u32string whole_text(TextBuffer const& buffer) {
    return buffer.storage().substr(SelectionRegion(0, buffer.size()));
}

}  // namespace

input_panel::input_panel(TextServices& services)
    : label_(new label_control("Default Label")),
      entry_(new plugin_text_widget_control(services, true, nullptr, true)),
      grid_(new themed_grid_container_control(1, 2)),
      frame_(new themed_container_control) {
    grid_->set_theme_class("panel_grid_control");
    grid_->row_weights = {1};
    grid_->column_weights = {0, 1};
    grid_->add_child(label_.get(), 0, 0, grid_align_left);
    grid_->add_child(entry_.get(), 0, 1, grid_align_top | grid_align_left);
    frame_->set_theme_class("panel_control input_panel");
    frame_->add_child(grid_.get());
    add_child(frame_.get());
    entry_->current_view()->buffer->add_modified_listener(this, [this] { text_modified(); });
}

input_panel::~input_panel() { entry_->current_view()->buffer->remove_listeners(this); }

void input_panel::create_commands(std::vector<command*>* out) {
    dialog_panel_control::create_commands(out);
    out->push_back(new bound_command("select", [this] { select(); }));
}

void input_panel::show(sheet*, value const&) { entry_->focus(nullptr); }

void input_panel::on_hidden() {
    post_cancel();
    on_done_ = nullptr;
    on_change_ = nullptr;
}

SP<TextBufferView> input_panel::show_input_panel(std::u32string const& caption, std::u32string const& initial_text,
                                                 input_text_callback on_done, input_text_callback on_change,
                                                 input_cancel_callback on_cancel) {
    SP<TextBufferView> const& view = entry_->current_view();
    TextBuffer& buffer = *view->buffer;
    if (buffer.edit_open()) return nullptr;
    post_cancel();
    on_done_ = std::move(on_done);
    on_change_ = std::move(on_change);
    on_cancel_ = std::move(on_cancel);
    clearing_ = true;
    buffer.clear(false);
    clearing_ = false;
    buffer.begin_edit("insert");
    buffer.insert(0, initial_text, true, true);
    buffer.end_edit(view.get(), false, false);
    label_->set_text(convert_utf32_to_utf8(caption));
    grid_->set_needs_layout();
    return view;
}

void input_panel::select() {
    if (on_done_) {
        std::u32string text = whole_text(*entry_->current_view()->buffer);
        px_run_on_main_thread([done = std::move(on_done_), text = std::move(text)]() mutable { done(text); }, 0);
    }
    on_done_ = nullptr;
    on_change_ = nullptr;
    on_cancel_ = nullptr;
    if (host) host->hide_panel();
}

void input_panel::post_cancel() {
    if (!on_cancel_) return;
    px_run_on_main_thread([cancel = std::move(on_cancel_)]() mutable { cancel(); }, 0);
    on_cancel_ = nullptr;
}

void input_panel::text_modified() {
    if (clearing_ || !on_change_) return;
    on_change_(whole_text(*entry_->current_view()->buffer));
}
