#include "app/window/panels/console_panel.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "app/window/history_entry/history_text_control.h"
#include "app/window/panels/panel_text_scroll_area_control.h"
#include "core/log_message_router.h"
#include "core/settings_loader.h"
#include "core/utf_conversions.h"
#include "plugin/python_version.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tandril/text/widget/tandril_scroll_area_control.h"
#include "ui/control/themed_container_control.h"
#include "ui/control/themed_grid_container_control.h"
#include "ui/theme/theme_class.h"

theme_class console_panel_class;

namespace {

void declare_console_panel() {
    ensure_theme_class(&dialog_panel_control_class);
    console_panel_class.finalise();
}

theme_class_registration console_panel_registration(&console_panel_class, "console_panel",
                                                    &dialog_panel_control_class, &declare_console_panel);

// Shared by every window's console: a line logged while one appends is
// dropped rather than inserted into the middle of that edit.
std::atomic<bool> appending{false};

SP<settings> output_layer() {
    SP<settings> layer(new settings);
    layer->set("word_wrap", value::make_bool(true));
    layer->set("spell_check", value::make_bool(false));
    // A search for brackets around the caret on every line logged would
    // cost more than the line itself.
    layer->set("match_brackets", value::make_bool(false));
    return layer;
}

}  // namespace

console_panel::console_panel(log_message_router* router, SP<settings> window_settings, TextServices& services,
                             int default_version, console_execute_callback execute)
    : router_(router),
      services_(services),
      settings_(std::move(window_settings)),
      default_version_(default_version),
      current_version_(default_version),
      execute_(std::move(execute)),
      output_(new plugin_text_widget_control(services, true, output_layer(), true)),
      scroll_(new panel_text_scroll_area_control(output_)),
      grid_(new themed_grid_container_control(2, 1)),
      frame_(new themed_container_control) {
    output_->current_view()->buffer->read_only = true;
    output_->current_view()->set_layout_width(unshown_text_layout_width);
    scroll_->pin_top = false;
    grid_->set_theme_class("panel_grid_control");
    grid_->row_weights = {1, 0};
    grid_->column_weights = {1};
    grid_->add_child(scroll_.get(), 0, 0, grid_align_top | grid_align_left);
    frame_->set_theme_class("panel_control console_panel");
    frame_->add_child(grid_.get());
    add_child(frame_.get());
    read_max_lines();
    if (settings_) settings_->add_on_change(this, [this] { read_max_lines(); });
    if (router_) {
        router_->add_sink(this);
        router_->replay_backlog(this);
    }
}

console_panel::~console_panel() {
    if (router_) router_->remove_sink(this);
    if (settings_) settings_->clear_on_change(this);
}

void console_panel::read_max_lines() {
    value const* v = settings_ ? settings_->get("console_max_history_lines") : nullptr;
    double lines = 0;
    if (!v || !v->is_number() || !v->copy_to(&lines) || !std::isfinite(lines) || lines < 0) return;
    max_lines_ = int64_t(lines);
}

bool console_panel::pre_handle_input(input_event const& event) {
    if (dialog_panel_control::pre_handle_input(event)) return true;
    if (!is_plain_enter(event)) return false;
    submit();
    return true;
}

void console_panel::submit() {
    std::string const text = input_ ? input_->text() : std::string();
    // The entry hears the history and clears itself.
    history_.add(std::string(text));
    std::string echo;
    if (current_version_ != default_version_) echo = python_version_name(current_version_);
    echo += ">>> " + text;
    append(convert_utf8_to_utf32(echo) + U"\n");
    if (!text.empty() && execute_) execute_(current_version_, text);
    scroll_to_end();
}

void console_panel::log(log_location const& where, char const* text, unsigned long len) {
    std::u32string line = convert_utf8_to_utf32(substring(text, text + len));
    if (!where.partial) line += U'\n';
    append(std::move(line));
}

void console_panel::append(std::u32string text) {
    if (appending.exchange(true)) return;
    TextBufferView& view = *output_->current_view();
    TextBuffer& buffer = *view.buffer;
    buffer.read_only = false;
    // One edit for the line and the trim, so the view lays out once.
    buffer.begin_edit("append");
    buffer.insert(buffer.size(), text, true, false);
    if (max_lines_ != 0) {
        int64_t const excess = buffer.row_col(buffer.size()).row + 1 - max_lines_;
        if (excess > 0) {
            SelectionRegion oldest(0, buffer.text_point(excess, 0, true));
            buffer.erase(oldest);
        }
    }
    buffer.end_edit(&view, false, false);
    if (!buffer.edit_open()) buffer.clear_undo_stack();
    appending.store(false);
    buffer.read_only = true;
}

void console_panel::scroll_to_end() {
    TextBufferView& view = *output_->current_view();
    view.set_viewport_y(false, std::floor(view.max_viewport_position().y));
}

void console_panel::show(sheet*, value const&) {
    if (!input_) {
        input_ = SP<history_text_control>(new history_text_control(&history_, services_, true));
        TextBufferView& entry = *input_->entry_view();
        if (settings_loader* files = services_.settings_loader) {
            SP<settings> const& layer = entry.buffer->get_settings();
            layer->add_parent(files->load("Console Input Widget.corvane-settings"));
            layer->notify_changed();
        }
        grid_->add_child(input_.get(), 1, 0, grid_align_top | grid_align_left);
    }
    input_->entry_control()->focus(nullptr);
}

void console_panel::layout() {
    double const h = frame().y1 - frame().y0;
    dialog_panel_control::layout();
    if (was_empty_height_ && h > 0) {
        frame_->layout();
        grid_->layout();
        scroll_to_end();
    }
    was_empty_height_ = h <= 0;
}

bool console_panel::save_state(value_map* state) {
    save_panel_state(*this, history_, state);
    return true;
}

void console_panel::load_state(value_map const& state) { load_panel_state(*this, &history_, state); }
