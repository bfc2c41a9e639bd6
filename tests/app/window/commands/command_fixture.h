/*
 * Runs commands against a live window and keeps their effects for a test to compare. SetUp lets
 * the base fixture make the window, then gives it the address of the host member and a status
 * callback that appends to statuses. Commands that ask about the layout read plain flags, which a
 * test may set beforehand; those that change it flip the flags or append a line to calls. Captions
 * and states are asked of the command itself, while run() goes through the window and so also
 * covers its routing.
 */
#pragma once
// An editor window whose commands the tests run by name, as keys and menus
// do, with a host of its layout and modes that writes down what it is asked
// and a status line read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/commands/window_command_host.h"
#include "core/notification_manager.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "ui/commands/command.h"

namespace window_test {

struct recording_host final : window_command_host {
    bool side_bar_shown() override { return side_bar; }
    bool side_bar_has_content() override { return content; }
    void toggle_side_bar(bool animate) override {
        side_bar = !side_bar;
        calls.push_back(animate ? "toggle_side_bar animated" : "toggle_side_bar");
    }
    bool status_bar_shown() override { return status_bar; }
    void toggle_status_bar() override { status_bar = !status_bar; }
    bool menu_shown() override { return menu; }
    void toggle_menu() override { menu = !menu; }
    bool is_distraction_free() override { return distraction_free; }
    // The out pointer is optional. It receives full_screen_before, a value the test presets, so a
    // command that restores full screen can be driven without a real one.
    void set_distraction_free(bool on, bool* was_full_screen) override {
        distraction_free = on;
        if (was_full_screen) *was_full_screen = full_screen_before;
        calls.push_back(on ? "distraction_free on" : "distraction_free off");
    }
    bool minimap_shown() override { return minimap; }
    void set_minimap_visible(bool on) override { minimap = on; }
    bool open_files_shown() override { return open_files; }
    void set_open_files_visible(bool on) override { open_files = on; }
    // Layout and flag go into one string, so a comparison with calls checks both together.
    void set_layout(value const& layout, bool show) override {
        calls.push_back(with_args(show ? "set_layout shown" : "set_layout", layout));
    }
    bool has_project_file() override { return false; }
    bool has_workspace_file() override { return workspace; }
    void prompt_save_project_as() override { calls.push_back("prompt_save_project_as"); }
    void close_project() override { calls.push_back("close_project"); }
    void prompt_save_workspace_as() override { calls.push_back("prompt_save_workspace_as"); }
    void close_workspace() override { calls.push_back("close_workspace"); }
    void show_project_switcher() override { calls.push_back("show_project_switcher"); }
    void prompt_save_project_and_workspace_as() override { calls.push_back("prompt_save_project_and_workspace_as"); }
    void refresh_folder_list() override { calls.push_back("refresh_folder_list"); }

    bool side_bar = true, content = true, status_bar = true, menu = true, distraction_free = false;
    bool minimap = true, open_files = false, workspace = false, full_screen_before = false;
    // Holds requests in the order they came and is not emptied between commands; a test that runs
    // several sees them all.
    std::vector<std::string> calls;
};

class command_fixture : public made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // Both lines below need what the base made, so a skipped setup ends here.
        if (IsSkipped()) return;
        window->set_command_host(&host);
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
    }
    // The four queries below use the result unchecked, so they take names the window knows. An
    // unknown name belongs in run(), which answers false.
    command* find(char const* name) { return window->find_command(name); }
    static value args(char const* json) { return test_support::json(json); }
    std::string caption(char const* name, char const* json = "{}") { return find(name)->caption(args(json), nullptr); }
    bool enabled(char const* name, char const* json = "{}") { return find(name)->is_enabled(args(json), nullptr); }
    bool visible(char const* name, char const* json = "{}") { return find(name)->is_visible(args(json), nullptr); }
    bool checked(char const* name, char const* json = "{}") { return find(name)->is_checked(args(json)); }
    // Through the window's routing: false when disabled or unknown.
    bool run(char const* name, char const* json = "{}") { return window->run_command(name, args(json), nullptr); }

    recording_host host;
    std::vector<std::string> statuses;
};

}  // namespace window_test
