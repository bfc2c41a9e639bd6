#pragma once
// multi_step_input_control: the command palette's body. A one-line input,
// under it the list of the current step and at the bottom a preview; it
// walks a multi_step_input_data_source from the command list through each
// further step a chosen command asks for, then runs it with every value.
// Each value already chosen stands as a chip before the typed text, and
// Backspace in an empty input goes back one step. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/multi_step_input_data_source.h"
#include "app/quick_panel/value_filter_source.h"
#include "ui/control/themed_container_control.h"
#include "ui/filter/filter_state.h"
#include "ui/rows/table_control_handler.h"

class html_control;
class scroll_area_control;
class table_control;
class tandril_text_control;
class text_line_control;
class theme;

class multi_step_input_control : public themed_container_control, public table_control_handler {
public:
    using input_factory = std::function<SP<tandril_text_control>()>;

    // An integer initial value chooses that entry at once, a string is typed
    // and chosen; `keep_selection` leaves the initial text unselected. The
    // state is the caller's and may be null.
    multi_step_input_control(std::shared_ptr<multi_step_input_data_source> model, input_factory make_input,
                             filter_state* state, value const& initial, bool keep_selection);
    ~multi_step_input_control() override;

    bool pre_handle_input(input_event const& event) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;
    void collect_focus_chain(std::vector<SP<control>>* out) override;
    void on_theme_changed() override;

    // Rebuilds the control for the step the path leads to.
    void show_step(bool notify, bool keep_selection);
    // The given row of the list (-1: the first), or the typed text in a text step.
    void choose(std::string const& text, int row, uint32_t modifiers);
    void commit(std::string const& text, value chosen, std::string const& chip, bool skip_validation,
                uint32_t modifiers);
    void go_back();
    // Every pending step is cancelled and the path forgotten.
    void cancel_all();

    void press_enter();
    void move_selection(bool forward);
    double row_height() const;
    // The input part's height with the margins and one spacing.
    double header_height() const;
    void set_spacing(double logical);

    input_path const& path() const { return path_; }
    std::vector<std::string> const& chip_html() const { return chips_; }
    tandril_text_control* input() const { return input_.get(); }
    value_filter_source* list() const { return values_.get(); }
    html_control* preview() const { return preview_.get(); }
    std::string input_text() const;

    // --- table_control_handler
    void on_selection_changed(int row) override;
    bool on_row_event(int row, input_event const& event) override;

private:
    void pop_step();
    void refilter();
    void preview_row(int row);
    void preview_value(value v);
    void add_chips();
    void style_preview();
    void measure_rows();
    void choose_entry(std::string const& text, int row, uint32_t modifiers, bool record_empty_text);

    std::shared_ptr<multi_step_input_data_source> model_;
    input_factory make_input_;
    std::vector<std::string> chosen_texts_;
    input_path path_;
    std::vector<std::string> chips_;
    input_path previewed_;
    bool went_back_ = false;
    SP<text_line_control> input_frame_;
    SP<scroll_area_control> list_area_;
    SP<tandril_text_control> input_;
    SP<html_control> preview_;
    SP<table_control> table_;
    SP<value_filter_source> values_;
    filter_state* state_;
    bool user_moved_ = false;
    double widest_rows_ = 0;
    double spacing_ = 4;
};
