#pragma once
// command_palette_overlay: the palette a pane shows over its sheets. Each
// showing gathers the commands offered where the keyboard focus is, one
// "Set Syntax: " entry per visible syntax and the snippets that apply at
// the caret, and hands them to a multi-step input; the filter text and the
// command last run are kept for the next showing after a command ran.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/command_file_list.h"
#include "app/window/panes/command_listing.h"
#include "app/window/panes/overlay_control.h"
#include "ui/filter/filter_state.h"

class TextServices;
class command_palette_command_source;
class command_palette_data_source;
class multi_step_input_control;
class tandril_text_control;

class command_palette_overlay : public overlay_control, public command_listing {
public:
    // The entries, the window and the state may be null; what is given must
    // outlive the overlay. The focus is looked for in the native window of
    // `window_control` (the editor window), or of the overlay without one.
    command_palette_overlay(TextServices* services, control* window_control,
                            std::vector<command_file_entry> const* entries,
                            std::shared_ptr<command_palette_command_source> window, filter_state* state);
    ~command_palette_overlay() override;

    char const* name() const override { return "command_palette"; }
    void show(sheet* active, value const& args) override;
    void hide() override;
    // Leaving the native window closes the input: its model holds the focus
    // chain, the editor window included, which would otherwise never go.
    void on_window_changed() override;
    bool pre_handle_input(input_event const& event) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;
    void create_commands(std::vector<command*>* out) override;

    // Whether the palette opened where the focus is now lists an entry
    // whose command string is exactly this name.
    bool lists_command(substring command_name) override;

    multi_step_input_control* input() const { return input_.get(); }
    std::string const& remembered_text() const { return remembered_text_; }
    std::string const& remembered_caption() const { return remembered_caption_; }
    // Makes the input widget; tests give one that needs no services.
    std::function<SP<tandril_text_control>()> make_input;

private:
    std::vector<SP<control>> focus_context(sheet* active) const;
    void add_text_control_entries(std::vector<SP<control>> const& context, command_palette_data_source* source);
    void close_input();

    ::window* native_window() const;

    TextServices* services_;
    control* window_control_;
    std::vector<command_file_entry> const* entries_;
    std::shared_ptr<command_palette_command_source> window_;
    filter_state* state_;
    bool chosen_ = false;
    std::string remembered_text_;
    std::string remembered_caption_;
    SP<multi_step_input_control> input_;
};

// The text of a command with one string argument: name, a space and
// {"member": "text"} escaped as JSON.
std::string command_with_string_argument(char const* name, char const* member, substring text);
