#pragma once
// find_panel: the controls of the find, incremental find and replace
// panels: the option toggles, the pattern (and replacement) input, the
// buttons and the close button in a grid, over a find_panel_model that
// does the work. The window's panel host drives it through the
// dialog_panel_control operations, which call the hooks below; the window
// gives the two actions the panel needs.

#include <string>
#include <vector>

#include "app/find/find_panel_model.h"
#include "app/find/panel_parts.h"
#include "app/window/panels/dialog_panel_control.h"
#include "core/function.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "ui/observe/observer.h"

class TextServices;
class button_control;
class find_state;
class grid_container_control;
class history_text_control;
class label_control;
class linear_container_control;
class sheet;
class tandril_text_control;

extern theme_class find_panel_class;

class find_panel final : public dialog_panel_control {
public:
    struct window_actions {
        // Hides the panel, without cancelling.
        function<void()> hide;
        // Gives the focus back to the target sheet.
        function<void()> focus_target;
    };

    find_panel(int type, SP<find_state> state, SP<settings> global_settings, TextServices& text,
               window_actions actions);
    ~find_panel() override;

    find_panel_model& model() { return model_; }
    tandril_text_control* pattern_input() const;
    // Null but in the replace panel.
    tandril_text_control* replacement_input() const;
    // The inputs with their histories' drop-downs.
    history_text_control* pattern_entry() const { return pattern_entry_.get(); }
    history_text_control* replacement_entry() const { return replacement_entry_.get(); }
    grid_container_control* grid() const { return grid_.get(); }
    // Why the matches are not highlighted, under the grid; null while
    // they are.
    label_control* shown_note() const;
    // By caption ("Find", "Find Prev", "Find All", "Replace", "Replace
    // All", "Close"); null when the panel has none.
    button_control* button(substring caption) const;

    // The host's hooks.
    void activate(sheet* target, value const& args);
    void reactivate(value const& args);
    void on_hidden() override;
    void on_cancel() override;
    void set_target(sheet* target);
    void on_window_focus() { model_.on_window_focus(); }
    void on_focus_gained() override { model_.on_focus_gained(); }

    // What the panel host calls.
    ::theme_class* theme_class() const override { return &find_panel_class; }
    substring name() const override { return model_.name(); }
    substring type() const override { return "find"; }
    bool is_unlisted() const override { return model_.unlisted(); }
    void show(sheet* active, value const& args) override;
    // Shown again, a find panel takes the new arguments rather than hiding.
    bool reapplies_on_show(value const&) override { return true; }
    bool on_show_again(value const& args) override;
    void on_sheet_activated(sheet* s) override { set_target(s); }
    void on_window_focus_gained() override { on_window_focus(); }

    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    bool clips_content() override { return false; }

private:
    SP<history_text_control> make_input(bool pattern);
    void add_button(char const* caption, char const* command_name, function<void()> action, int row, int column);
    void show_state_in_inputs();
    void update_all_buttons();
    // The inputs' settings take the regex widget layers while the regex
    // option is on.
    void follow_regex_option();
    void show_note();

    find_panel_model model_;
    SP<settings> settings_;
    TextServices& text_;
    window_actions actions_;
    SP<control> content_;
    SP<linear_container_control> rows_;
    SP<grid_container_control> grid_;
    SP<label_control> note_;
    observer note_observer_;
    SP<history_text_control> pattern_entry_;
    SP<history_text_control> replacement_entry_;
    panel_buttons buttons_;
    std::string find_all_command_;
    std::string replace_all_command_;
    // While the inputs are made to show the state, their edits are not the
    // user's.
    bool showing_state_ = false;
    // Each input's own settings layer and its regex widget file.
    std::vector<std::pair<SP<settings>, char const*>> regex_layers_;
    bool regex_widget_ = false;
};
