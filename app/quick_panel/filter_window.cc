/*
 * Runs a filter window: a text input above a table whose rows come from a filter source. Each edit
 * of the input refilters the source and picks the row to select, while selection changes are
 * reported to the handler. Return, the select command and a mouse click on a row all end in one
 * routine that records the choice, finishes the handler and calls the completion; cancelling calls
 * the completion with entry -1. The filter state passed in belongs to the caller and carries the
 * last filter, the choice history and the size.
 */
#include "app/quick_panel/filter_window.h"

#include <algorithm>

#include "app/quick_panel/list_move_command.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"
#include "ui/control/themed_container_control.h"
#include "ui/control/themed_grid_container_control.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

theme_class filter_window_class;
theme_class filter_window_input_wrapper_class;

namespace {

void declare_filter_window() {
    // The base class is ensured before the derived one is finalised.
    ensure_theme_class(&control_class);
    filter_window_class.finalise();
}

void declare_filter_window_input_wrapper() {
    ensure_theme_class(&themed_container_control_class);
    filter_window_input_wrapper_class.finalise();
}

theme_class_registration filter_window_registration(&filter_window_class, "filter_window", &control_class,
                                                    &declare_filter_window);
theme_class_registration filter_window_input_wrapper_registration(&filter_window_input_wrapper_class,
                                                                  "filter_window_input_wrapper",
                                                                  &themed_container_control_class,
                                                                  &declare_filter_window_input_wrapper);

// The input's frame with room below it before the list.
class filter_window_input_wrapper : public themed_container_control {
public:
    filter_window_input_wrapper() { set_bottom_margin(); }
    ::theme_class* theme_class() const override { return &filter_window_input_wrapper_class; }
    void on_theme_changed() override {
        themed_container_control::on_theme_changed();
        // The margin is set again after the base class has handled the theme change, so the value
        // given here is the last one written.
        set_bottom_margin();
    }

private:
    void set_bottom_margin() { set_content_margin({0, 0, 0, 4}); }
};

// The project switcher frames its input as a one-cell panel.
SP<control> switcher_panel(control* input) {
    SP<themed_container_control> panel(new themed_container_control);
    panel->set_theme_class("panel_control switch_project_panel");
    SP<themed_grid_container_control> grid(new themed_grid_container_control(1, 1));
    grid->set_theme_class("panel_grid_control");
    grid->row_weights = {1};
    grid->column_weights = {1};
    grid->add_child(input, 0, 0, 5);
    panel->add_child(grid.get());
    return panel;
}

bool is_return(int32_t key) { return key == key_codes::enter || key == key_codes::keypad_enter; }

class filter_window_command : public command {
public:
    explicit filter_window_command(filter_window* window) : window(window) {}

protected:
    filter_window* window;
};

class cancel_command : public filter_window_command {
public:
    using filter_window_command::filter_window_command;
    char const* name() const override { return "cancel"; }
    using command::run;
    void run(value const&) override { window->cancel(); }
};

class select_command : public filter_window_command {
public:
    using filter_window_command::filter_window_command;
    char const* name() const override { return "select"; }
    using command::run;
    void run(value const&) override {
        // A made-up press of Enter lets the completion see the same kind of event as when the key
        // itself is used.
        input_event event;
        event.kind = input_event_kind::key;
        event.data.key.pressed = 1;
        event.data.key.key = key_codes::enter;
        window->choose_selected(event);
    }
};

}  // namespace

filter_window::filter_window(std::unique_ptr<handler> h, filter_state* state, SP<filter_source> source,
                             SP<tandril_text_control> input, int flags, completion done,
                             std::string const& placeholder)
    : handler_(std::move(h)), state_(state), source_(std::move(source)), input_(std::move(input)), flags_(flags),
      done_(std::move(done)) {
    if (!placeholder.empty()) input_->set_placeholder(placeholder);
    TextBuffer* buffer = input_->current_view()->buffer.get();
    if (flags_ & restore_filter_text) {
        SelectionRegion all(0, buffer->size());
        if (!all.empty()) buffer->erase(all);
        buffer->insert(0, convert_utf8_to_utf32(substring(state_->last_filter)), true, true);
        // Selecting the restored text means the first typed character replaces it.
        input_->run_command("select_all", value(), nullptr);
    }
    // The listener is added after the restore, so that edit does not trigger a refilter; the
    // explicit call at the end of the constructor covers it.
    buffer->add_modified_listener(this, [this] { refilter(); });

    if (flags_ & project_switcher_look) {
        set_theme_class("switch_project_window window");
        input_part_ = switcher_panel(input_.get());
    } else {
        input_part_ = SP<control>(new filter_window_input_wrapper);
        input_part_->add_child(input_.get());
    }
    add_child(input_part_.get());

    table_ = SP<table_control>(new table_control(source_, "quick_panel",
                                                 (flags_ & small_rows) ? "mini_quick_panel_row" : "quick_panel_row",
                                                 false));
    // From here on the table reports selection changes and row events to this window; the
    // destructor must undo it.
    table_->set_handler(this);
    table_->set_min_visible_rows(1.5);
    scroll_area_ = SP<scroll_area_control>(new scroll_area_control(table_.get(), table_.get()));
    add_child(scroll_area_.get());

    // Until a key or mouse event is recorded, a completion receives this empty event.
    last_event_.kind = no_input_event;
    refilter();
    focus_input();
}

filter_window::~filter_window() {
    // The table and the text buffer are reference counted and may outlive the window, so both must
    // stop calling it.
    table_->set_handler(nullptr);
    input_->current_view()->buffer->remove_listeners(this);
    // The handler is still here only if nothing was chosen, because choose() moves it out. It
    // therefore gets either finished() or closed(), not both.
    if (handler_) handler_->closed();
}

std::string filter_window::input_text() const { return input_->current_view()->buffer->text_utf8(); }

char const* filter_window::row_class_name() const {
    return (flags_ & small_rows) ? "mini_quick_panel_row" : "quick_panel_row";
}

double filter_window::row_height() const { return table_->row_height(); }

double filter_window::row_horizontal_padding() const {
    rect const p = table_->row_padding();
    return p.x0 + p.x1;
}

double filter_window::input_part_min_height() { return input_part_->size_constraints(frame().x1 - frame().x0, 0).minimum.y; }

void filter_window::refilter() {
    int const selected = source_->selected_row();
    // Row numbers change with the filter, so a selection the user moved is remembered by its
    // entry. If entry 7 was at row 2 and the new filter puts it at row 0, row 0 is selected.
    int const kept = user_moved_ && selected >= 0 ? source_->entry_of_row(selected) : -1;
    source_->set_filter(substring(input_text()));
    int row = kept >= 0 ? source_->row_of_entry(kept) : -1;
    if (row < 0) {
        // The kept entry was filtered out, or the user had not moved, so the history picks the row
        // for the current ranking. This holds until the user moves again.
        user_moved_ = false;
        if (source_->row_count() > 0) {
            row = row_from_history(source_->current_ranking(), state_->selected_items);
            if (handler_ && row >= 0) handler_->highlight(source_->entry_of_row(row));
        }
    }
    // With no rows the selection is cleared with -1.
    source_->select_row_internal(source_->row_count() > 0 ? row : -1, 0);
    if (text_changed) text_changed();
}

void filter_window::focus_input() { input_->focus(nullptr); }

void filter_window::select_row(int row) { source_->select_row_internal(row, 1); }

bool filter_window::pre_handle_input(input_event const& event) {
    if (event.kind == input_event_kind::mouse_button) {
        // The event is only noted, so that a later completion can report it, and then passed on.
        last_event_ = event;
        return false;
    }
    if (event.kind != input_event_kind::key) return false;
    if (event.data.key.key == key_codes::escape) {
        // Escape is likewise noted and passed on; cancel() hands the noted event to the
        // completion.
        last_event_ = event;
        return false;
    }
    if (!is_return(event.data.key.key)) return false;
    // Only the press chooses, but the release is consumed too, so no other control sees half of
    // the key stroke.
    if (event.data.key.pressed) choose_selected(event);
    return true;
}

void filter_window::choose_selected(input_event const& event) {
    int row = source_->selected_row();
    // Rows without a selection mean the first one is taken. With no rows at all nothing is chosen
    // and the completion is not called.
    if (row < 0 && source_->row_count() > 0) row = 0;
    if (row < 0) return;
    last_event_ = event;
    choose(row, true);
}

void filter_window::choose(int row, bool tell_highlight) {
    int const entry = source_->entry_of_row(row);
    // The text is copied before any callback runs, so the history and the last filter record what
    // the choice was made with.
    std::string const text = input_text();
    state_->selected_items.add(text, source_->entry_display_text(entry).str());
    // Taking the handler out of the member stops later highlight calls and keeps the destructor
    // from calling closed() after finished().
    if (std::unique_ptr<handler> h = std::move(handler_)) {
        // Return may take row 0 without it having been selected, so the handler hears of the entry
        // before it is finished.
        if (tell_highlight) h->highlight(entry);
        h->finished(entry);
    }
    state_->last_filter = text;
    // The completion may drop the last reference to the window; this one holds it until the call
    // is over.
    SP<filter_window> keep(this);
    if (done_) done_(this, entry, last_event_);
}

bool filter_window::move_selection(bool forward) {
    source_->move_selection(forward ? 1 : -1, false, true);
    int const row = source_->selected_row();
    // From now on refilter() keeps this entry selected instead of asking the history.
    if (row >= 0 && row < source_->row_count() && handler_) user_moved_ = true;
    return true;
}

void filter_window::cancel() {
    // The next window that restores the filter text starts empty after a cancel. The handler is
    // left in place, so the destructor tells it closed().
    state_->last_filter.clear();
    SP<filter_window> keep(this);
    if (done_) done_(this, -1, last_event_);
}

// The table's row may be -1 for a row without a control, so the source says
// which row is selected.
void filter_window::on_selection_changed(int) {
    if (!handler_ || source_->row_count() == 0) return;
    int const row = source_->selected_row();
    // Without a selected row the first row's entry is reported.
    handler_->highlight(source_->entry_of_row(row >= 0 ? row : 0));
}

bool filter_window::on_row_event(int row, input_event const& event) {
    // Only button 1 with a click count of 0 on an existing row chooses; other events are left to
    // the table.
    if (event.kind != input_event_kind::mouse_button || event.data.mouse_button.button != 1 ||
        event.data.mouse_button.clicks != 0 || row < 0 || row >= source_->row_count()) {
        return false;
    }
    last_event_ = event;
    choose(row, false);
    return true;
}

size_constraints_answer filter_window::size_constraints(double available_width, double available_height) {
    size_constraints_answer const top = input_part_->size_constraints(available_width, available_height);
    size_constraints_answer answer =
        scroll_area_->size_constraints(available_width, std::max(0.0, available_height - top.minimum.y));
    answer.minimum.y += top.minimum.y;
    // The input's minimum is added here as well, because layout() gives the input just that
    // height.
    answer.preferred.y += top.minimum.y;
    answer.maximum.y += top.maximum.y;
    return answer;
}

void filter_window::layout() {
    rect const f = frame();
    double const width = f.x1 - f.x0, height = f.y1 - f.y0;
    // In a window lower than the input, say 20 against a minimum of 30, the input gets 20 and the
    // list gets no height.
    double const top = std::min(height, input_part_->size_constraints(width, height).minimum.y);
    input_part_->set_frame({0, 0, width, top});
    scroll_area_->set_frame({0, top, width, height});
    // The size last laid out is written to the shared state, where it outlasts the window.
    state_->width = width;
    state_->height = height;
}

void filter_window::on_focus_lost() {
    if (focus_lost) focus_lost();
}

void filter_window::create_commands(std::vector<command*>* out) {
    out->push_back(new list_move_command([this](bool forward) { move_selection(forward); }));
    out->push_back(new cancel_command(this));
    out->push_back(new select_command(this));
}
