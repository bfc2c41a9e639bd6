// Every application command is found by its name once the list holds them
// (the quit commands, which end the process, are added by the start-up on
// their own), and answers that name.

#include <gtest/gtest.h>

#include <string>

#include "app/commands/quit_commands.h"
#include "app/windows/application_window_list.h"
#include "tests/app/commands/application_commands_fixture.h"
#include "ui/commands/command.h"

namespace {

class application_command_table_threads : public window_test::application_commands_fixture {};

// Looks commands up without running any, so even those that would end the process or open a prompt
// can be in the list.
TEST_F(application_command_table_threads, each_of_the_applications_commands_is_found_by_its_name) {
    char const* const names[] = {
        "prompt_open_file", "prompt_open_folder", "open_recent_folder", "open_file", "new_file", "open_dir",
        "new_window", "show_about_window", "show_attribution", "show_changelog", "show_progress_window",
        "update_check", "exit", "hot_exit", "set_user_setting", "open_url", "prompt_open_project",
        "prompt_switch_project", "clear_recent_projects", "clear_missing_recent_projects", "open_recent_file",
        "open_recent_workspace", "prompt_open_workspace", "prompt_switch_workspace", "clear_recent_workspaces",
        "clear_missing_recent_workspaces", "open_project_or_workspace", "prompt_open_project_or_workspace",
        "prompt_switch_project_or_workspace", "open_recent_project_or_workspace",
        "clear_recent_projects_and_workspaces", "clear_missing_recent_projects_and_workspaces",
        "new_window_for_project", "clear_recent_files", "deliberately_crash_for_testing", "choose_font",
        "increase_font_size", "decrease_font_size", "reset_font_size",
    };
    // The fixture's list lacks the quit commands until this call, so it has to come before the
    // loop that looks up the names.
    add_quit_commands(*list);
    for (char const* name : names) {
        command* found = list->application_command(name);
        // A missing command stops the test here, because the next line calls through the pointer.
        ASSERT_NE(found, nullptr) << name;
        // Comparing the command's own name with the one asked for catches an entry that is filed
        // under the wrong name, which a null check alone would let through.
        EXPECT_EQ(std::string(found->name()), name);
    }
    // An unknown name has to give null. If the lookup fell back to some default command, the null
    // checks above would prove nothing.
    EXPECT_EQ(list->application_command("no_such_command"), nullptr);
}

}  // namespace
