#pragma once
// filter_window: one filterable list under a one-line input. Typing filters
// the list, the arrow keys or the pointer move the selection, Return or a
// click chooses a row and Escape cancels. The handler hears of every newly
// highlighted row until the choice; the completion gets the chosen entry
// (-1 for none) with the event that ended the choice. The filter text, the
// chosen row and the window's size are kept in the caller's filter state.
// Main thread only.

#include <string>
#include <vector>

#include "core/function.h"
#include "platform/interfaces/input_event.h"
#include "ui/control/control.h"
#include "ui/filter/filter_source.h"
#include "ui/filter/filter_state.h"
#include "ui/rows/table_control_handler.h"

class scroll_area_control;
class table_control;
class tandril_text_control;

extern theme_class filter_window_class;
extern theme_class filter_window_input_wrapper_class;

// The event kind a filter window keeps before any event that matters.
inline constexpr input_event_kind no_input_event = static_cast<input_event_kind>(22);

class filter_window : public control, public table_control_handler {
public:
    static constexpr int project_switcher_look = 1;
    static constexpr int small_rows = 2;
    static constexpr int restore_filter_text = 4;

    class handler {
    public:
        virtual ~handler() = default;
        virtual void highlight(int entry) = 0;
        virtual void finished(int entry) = 0;
        virtual void closed() = 0;
    };

    using completion = function<void(filter_window*, int entry, input_event const& last_event)>;

    // The handler is owned until the choice; the state is the caller's and
    // must outlive the window.
    filter_window(std::unique_ptr<handler> h, filter_state* state, SP<filter_source> source,
                  SP<tandril_text_control> input, int flags, completion done, std::string const& placeholder);
    ~filter_window() override;

    ::theme_class* theme_class() const override { return &filter_window_class; }
    bool pre_handle_input(input_event const& event) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void create_commands(std::vector<command*>* out) override;
    void on_focus_lost() override;

    // Filters again with the input's whole text.
    void refilter();
    void focus_input();
    void select_row(int row);

    filter_source* source() const { return source_.get(); }
    tandril_text_control* input() const { return input_.get(); }
    table_control* table() const { return table_.get(); }
    char const* row_class_name() const;
    double row_height() const;
    double row_horizontal_padding() const;
    double input_part_min_height();
    // The event that last mattered to a choice (a key or a click).
    input_event const& last_event() const { return last_event_; }
    // Run after each refiltering.
    function<void()> text_changed;
    // Run when the window leaves the focus chain (its own window went
    // inactive); an overlay keeps none.
    function<void()> focus_lost;

    // --- table_control_handler
    void on_selection_changed(int row) override;
    bool on_row_event(int row, input_event const& event) override;

    // What the window's commands do.
    bool move_selection(bool forward);
    void cancel();
    void choose_selected(input_event const& event);

private:
    void choose(int row, bool tell_highlight);
    std::string input_text() const;

    std::unique_ptr<handler> handler_;
    filter_state* state_;
    SP<filter_source> source_;
    SP<tandril_text_control> input_;
    SP<control> input_part_;
    SP<table_control> table_;
    SP<scroll_area_control> scroll_area_;
    int flags_;
    bool user_moved_ = false;
    input_event last_event_;
    completion done_;
};
