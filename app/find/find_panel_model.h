#pragma once
// What a find panel does, apart from its controls: the find, incremental
// find and replace panels' names, their activation (the start point, the
// pattern taken from a one-line selection, the in-selection toggle), search
// as the user types from the start point, cancelling back to it, the
// target control it links the find state to, and its buttons' actions.
// The panel control holds one and tells it what its inputs and the window
// do. Main thread only.

#include <cstdint>
#include <string>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/value.h"
#include "ui/observe/observer.h"

class find_state;
class tandril_text_control;

enum find_panel_type : int { find_panel_find = 0, find_panel_incremental = 1, find_panel_replace = 2 };

class find_panel_model {
public:
    // Search as you type is skipped above this many characters.
    static constexpr int64_t incremental_find_limit = 33554432;

    find_panel_model(int type, SP<find_state> state, SP<settings> global_settings);
    ~find_panel_model();
    find_panel_model(find_panel_model const&) = delete;
    find_panel_model& operator=(find_panel_model const&) = delete;

    int type() const { return type_; }
    // "find", "incremental_find", "replace"; all of panel type "find".
    char const* name() const;
    static char const* name_of(int type);
    char const* pattern_element() const;
    // Null for the panels without a replacement input.
    char const* replacement_element() const;
    // The incremental find panel is left out of the listed panel names.
    bool unlisted() const { return type_ == find_panel_incremental; }
    find_state& state() const { return *state_; }

    // What the panel control tells: whether it is shown, and whether its
    // pattern input is in the focus chain.
    bool shown = false;
    bool input_focused = false;
    // Called when the state's pattern or replacement changed under the
    // inputs, so that they show it again.
    function<void()> on_inputs_stale;

    // The panel is shown (again while not focused) for a control, or null
    // when the active sheet shows no text.
    void activate(tandril_text_control* target, value const& args);
    // Shown again while focused.
    void reactivate(value const& args);
    void on_hidden() { set_target(nullptr); }
    void on_cancel();
    // Also whenever the window's active sheet changes while it shows.
    void set_target(tandril_text_control* target);
    tandril_text_control* target() const { return target_.get(); }
    int64_t start_point() const { return start_point_; }
    void on_window_focus();
    void on_focus_gained();

    // The inputs' texts, while the panel is shown.
    void pattern_input_changed(std::u32string const& text);
    void replacement_input_changed(std::u32string const& text);

    // The Find All and Replace All buttons: their command strings and, once
    // pressed, whether the panel hides (else the focus goes back to the
    // target), as the settings said when last read.
    std::string find_all_command() const;
    std::string replace_all_command() const;
    bool press_find_all();
    bool press_replace_all();

    void incremental_find();

private:
    void on_state_changed();
    void apply_args(value const& args);
    void read_all_buttons();
    void follow_caret();

    int type_;
    SP<find_state> state_;
    SP<settings> settings_;
    SP<tandril_text_control> target_;
    int64_t start_point_ = 0;
    bool close_after_find_all_ = true;
    bool close_after_replace_all_ = true;
    observer observer_;
};
