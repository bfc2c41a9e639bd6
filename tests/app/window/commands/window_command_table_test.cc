// The window's command table: the built-in names in their order with the
// application's "chain" after "focus_side_bar", built-ins replacing the
// plug-ins' commands and add-ons' replacing the built-ins, and the result
// commands' enabled states.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/app/window/commands/command_fixture.h"

namespace {

using strings = std::vector<std::string>;
using window_test::event_log;

// Compared as a whole, names and order, so adding, removing or moving a built-in command means
// changing this list at the same place. The last two entries matter to the test below: "chain"
// goes between them.
strings const built_in_order = {
    "console_python_version", "cancel_find", "toggle_full_screen", "toggle_distraction_free", "prompt_open_file",
    "open_file", "force_reopen_as", "open_recent_file", "clear_recent_files", "reopen_last_file", "new_file",
    "open_file_from_nav_bar", "clone_file", "close_file", "close_window", "close", "close_all", "close_by_indices",
    "close_by_index", "close_selected", "close_unselected", "close_to_right_by_index",
    "close_unmodified_to_right_by_index", "close_others_by_index", "close_unmodified", "close_deleted_files",
    "unselect_others", "unselect_to_left", "unselect_to_right", "unselect_current", "select_to_left",
    "select_to_right", "focus_to_left", "focus_to_right", "save_all", "set_layout", "next_view", "prev_view",
    "next_view_in_stack", "prev_view_in_stack", "toggle_side_bar", "toggle_status_bar", "toggle_menu", "show_panel",
    "hide_panel", "close_folder_list", "prompt_add_folder", "remove_folder", "refresh_folder_list", "open_dir",
    "save_project_as", "close_project", "save_workspace_as", "close_workspace", "prompt_select_workspace",
    "save_project_and_workspace_as", "next_result", "prev_result", "current_result", "force_next_result",
    "force_prev_result", "focus_group", "move_to_group", "toggle_minimap", "toggle_tabs", "toggle_show_open_files",
    "focus_by_index", "select_by_index", "select_last_tab", "reveal_link_source", "reveal_in_side_bar",
    "corvane_merge_open_repo", "corvane_merge_file_history", "corvane_merge_line_history",
    "corvane_merge_folder_history", "corvane_merge_blame_file", "resize_window", "delete_file", "delete_folder",
    "focus_side_bar", "open_terminal",
};

// Knows "chain" besides "app_only".
struct chained_window_list : window_test::recording_window_list {
    // The command is made when first asked for and the same object is returned from then on. This
    // list keeps ownership through the unique_ptr, so the pointer handed out is good only as long
    // as the list lives. Other names go to the base class.
    command* application_command(substring name) override {
        if (name != substring("chain")) return recording_window_list::application_command(name);
        if (!chain) chain = std::make_unique<window_test::recording_command>("chain", true, events);
        return chain.get();
    }
    std::unique_ptr<window_test::recording_command> chain;
};

// A plug-in window command named "close" that says so when it runs.
struct plugins_with_close : window_test::recording_plugins {
    // Replaces the base's commands instead of adding to them: this plug-in offers "close" and
    // nothing else. The recorder takes the event log as it is now, so `events` must be set before
    // a window asks.
    void create_window_commands(edit_window*, std::vector<command*>* out) override {
        out->push_back(new window_test::recording_command("close", true, events));
    }
};

// An add-on whose "new_file" replaces the built-in one.
struct replacing_addon : app_addon {
    // The parameter hides the member of the same name; in the initialiser the first `events` is
    // the member and the second the parameter.
    explicit replacing_addon(event_log* events) : app_addon(addon_build), events(events) {}
    void add_commands(std::vector<command*>* out) override {
        out->push_back(new window_test::recording_command("new_file", true, events));
    }
    // Points to the fixture's log and does not own it.
    event_log* events;
};

class command_table_threads : public window_test::command_fixture {
protected:
    // Asks the window for a fresh set of commands. That set belongs to the caller, so each one is
    // deleted here once its name has been copied out. The commands the window itself runs are not
    // touched.
    strings names(edit_window& w) {
        std::vector<command*> made;
        w.create_commands(&made);
        strings out;
        for (command* c : made) {
            out.push_back(c->name());
            delete c;
        }
        return out;
    }
};

TEST_F(command_table_threads, the_built_ins_follow_the_plug_ins_in_their_order_and_chain_follows_focus_side_bar) {
    strings const without = names(*window);
    // Guards the iterator arithmetic below: begin() + 4 would be undefined on a shorter list.
    ASSERT_GE(without.size(), 4u);
    // These four come from the fixture's recording plug-ins and stand before the first built-in.
    EXPECT_EQ(strings(without.begin(), without.begin() + 4), (strings{"a", "b", "c", "off"}));
    EXPECT_EQ(strings(without.begin() + 4, without.end()), built_in_order);

    // Declared before the window, so it is destroyed after it: the window holds a pointer to this
    // list.
    chained_window_list chained;
    // The log has to be set before "chain" is first asked for, because the command takes over the
    // pointer when it is made.
    chained.events = &events;
    SP<edit_window> w = new_window_of(&chained, &plugins, addon_factory(&make_empty_addons), nullptr);
    strings expected = built_in_order;
    // Inserting before "open_terminal" puts "chain" directly after "focus_side_bar", its neighbour
    // in the list.
    expected.insert(std::find(expected.begin(), expected.end(), "open_terminal"), "chain");
    strings const with = names(*w);
    EXPECT_EQ(strings(with.begin() + 4, with.end()), expected);
    // Being listed is not enough: this shows that the name leads through to the application's
    // command.
    w->run_command("chain", value(), nullptr);
    EXPECT_NE(std::find(events.begin(), events.end(), "run chain"), events.end());
    w->sheet_list()->clear();
}

TEST_F(command_table_threads, a_built_in_replaces_a_plug_in_s_command_and_an_add_on_s_replaces_a_built_in) {
    plugins_with_close loader;
    // Must come before the window is made, since the plug-in's command takes the log's pointer
    // when it is created.
    loader.events = &events;
    SP<edit_window> w = new_window_of(
        &list, &loader,
        [this](app_window&) { return std::vector<SP<app_addon>>{SP<app_addon>(new replacing_addon(&events))}; },
        nullptr);
    // Two sheets, so that closing one leaves a count of 1 that can be told from closing none or
    // both. These call the window's method directly and not the "new_file" command, which the
    // add-on has replaced.
    w->new_file(-1, 0);
    w->new_file(-1, 0);
    // Drops what the setup recorded, so that the counts below cover just the two commands run
    // here.
    events.clear();
    ASSERT_TRUE(w->run_command("close", value(), nullptr));
    EXPECT_EQ(std::count(events.begin(), events.end(), "run close"), 0) << "the plug-in's close never runs";
    EXPECT_EQ(w->sheet_list()->sheet_count(), 1u) << "the built-in closed the active sheet";
    ASSERT_TRUE(w->run_command("new_file", value(), nullptr));
    EXPECT_EQ(std::count(events.begin(), events.end(), "run new_file"), 1);
    // The count is still the 1 left by the close; the built-in would have made it 2.
    EXPECT_EQ(w->sheet_list()->sheet_count(), 1u) << "the built-in new_file did not run";
    w->sheet_list()->clear();
}

TEST_F(command_table_threads, result_commands_without_a_result_view) {
    for (char const* name : {"next_result", "prev_result", "current_result"}) {
        // Disabled commands also return false when run, which lets the caller go on to another
        // handler, and they leave no status message. The forced kinds do run, and each reports
        // that there are no results: two runs, two messages.
        EXPECT_FALSE(enabled(name)) << name;
        EXPECT_FALSE(run(name)) << name << " falls through";
    }
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(run("force_next_result"));
    EXPECT_TRUE(run("force_prev_result"));
    EXPECT_EQ(statuses, (strings{"No find or build results available", "No find or build results available"}));
}

TEST_F(command_table_threads, commands_that_need_the_host_are_disabled_without_one) {
    // The window must cope with having no host. Each of these commands is asked for its state and
    // also run, since running does not depend on the caller having checked that it is enabled.
    window->set_command_host(nullptr);
    for (char const* name : {"set_layout", "toggle_side_bar", "toggle_status_bar", "toggle_minimap",
                             "toggle_distraction_free", "save_project_as", "close_workspace", "refresh_folder_list"}) {
        EXPECT_FALSE(enabled(name)) << name;
        EXPECT_FALSE(run(name)) << name;
    }
    // The same window takes the host back and its commands work again without being made anew.
    window->set_command_host(&host);
    EXPECT_TRUE(run("save_project_as"));
    EXPECT_FALSE(run("close_workspace")) << "no workspace file";
    host.workspace = true;
    EXPECT_TRUE(run("close_workspace"));
    // Only the two successful runs reached the host. Neither the attempts without a host nor the
    // close without a workspace file left an entry.
    EXPECT_EQ(host.calls, (strings{"prompt_save_project_as", "close_workspace"}));
}

}  // namespace
