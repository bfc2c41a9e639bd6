// The editor window's own behaviour: commands through the plug-ins'
// rewrites, its add-ons, finding it from a native window, its panes and
// its reactions to settings.

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheet_kinds/text_sheet_container_control.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using window_test::event_log;
using window_test::window_fixture;

// One command run through the plug-ins' rewrites. `renames` maps a command name to the name it is
// rewritten to, `heard` is the complete list of plug-in events in order, and `handled` is what
// `run_command` returns. A loop of renames still counts as handled although nothing runs, so
// `handled` alone does not show that a command ran.
struct routing_case {
    char const* name;
    std::map<std::string, std::string> renames;
    char const* command;
    bool handled;
    event_log heard;
    char const* logged;  // a line the log must hold, or null for none
};

// The window's sheets load their files on the reading threads.
class window_threads : public window_fixture {};

// A fixture of its own, because TEST_P needs the parameter interface that the plain window tests
// have no use for.
class routing_threads : public window_fixture, public ::testing::WithParamInterface<routing_case> {};

// Each new name is offered for rewriting again until one comes back unchanged, and only that last
// name is run. With a renamed to b, the events are rewrite a, rewrite b, run b, post b: a itself
// never runs. The case `renamed_to_disabled` stops after rewrite a, since the name it arrives at
// is disabled.
TEST_P(routing_threads, rewrites_run_what_they_name) {
    routing_case const& c = GetParam();
    plugins.renames = c.renames;
    make_window();
    // Making the window already logs events, its registration among them. Without this clear they
    // would stand in front of the command's own events and the comparison of the whole list would
    // fail.
    events.clear();
    test_support::log_lines log;
    EXPECT_EQ(window->run_command(c.command, value(), nullptr), c.handled);
    // The lists are compared whole, so an extra, missing or reordered event fails the case, not
    // just a wrong command.
    EXPECT_EQ(events, c.heard);
    if (c.logged) {
        EXPECT_TRUE(log.has(c.logged));
    } else {
        // A case that expects no log line must not have met a rewriting error either, whatever
        // command that error would name.
        EXPECT_TRUE(log.containing("Error rewriting").empty());
    }
}

// The last argument names each test after its case, so a new case needs a unique name made of
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(
    cases, routing_threads,
    ::testing::Values(
        routing_case{"plain", {}, "a", true, {"rewrite a", "run a", "post a"}, nullptr},
        routing_case{"renamed", {{"a", "b"}}, "a", true, {"rewrite a", "rewrite b", "run b", "post b"}, nullptr},
        // Back to A: the loop is named after A and nothing runs.
        routing_case{"a_b_a",
                     {{"a", "b"}, {"b", "a"}},
                     "a",
                     true,
                     {"rewrite a", "rewrite b"},
                     "Error rewriting command a. Encountered infinite loop"},
        routing_case{"a_to_a", {{"a", "a"}}, "a", true, {"rewrite a"},
                     "Error rewriting command a. Encountered infinite loop"},
        // A disabled command reaches no plug-in.
        routing_case{"disabled", {}, "off", false, {}, nullptr},
        routing_case{"renamed_to_disabled", {{"a", "off"}}, "a", false, {"rewrite a"}, nullptr},
        routing_case{"unknown", {}, "nowhere", false, {}, nullptr},
        // A name the window lacks is the window list's.
        routing_case{"application", {}, "app_only", true, {"rewrite app_only", "run app_only", "post app_only"},
                     nullptr}),
    [](auto const& info) { return std::string(info.param.name); });

// Registration has to be the very first event, ahead of anything else the plug-ins hear from the
// window.
TEST_F(window_threads, registers_with_the_plug_ins_for_its_life) {
    make_window();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "register window 7");
    events.clear();
    window = nullptr;
    // The unregistering is looked for only once the queued work has run. Its place among the
    // events is left open, so other events may surround it.
    drain();
    EXPECT_NE(std::find(events.begin(), events.end(), "unregister window"), events.end());
}

// The reference is held by its own SP and so outlives the window. Its raw `window` pointer must be
// null by then, which lets a holder test it instead of following a dangling pointer.
TEST_F(window_threads, reference_forgets_the_window_it_outlives) {
    make_window();
    SP<edit_window::reference> ref = window->back_reference();
    EXPECT_EQ(ref->window, window.get());
    window = nullptr;
    EXPECT_EQ(ref->window, nullptr);
}

TEST_F(window_threads, add_ons_come_in_factory_order_and_are_found_by_number) {
    make_window();
    // An ASSERT, because the loop below indexes the list by order number and must not run past its
    // end.
    ASSERT_EQ(window->addons().size(), 4u);
    for (int order : {addon_build, addon_find, addon_goto, addon_index}) {
        ASSERT_NE(window->find_addon(order), nullptr);
        EXPECT_EQ(window->find_addon(order)->order(), order);
        // An add-on's order number is also its index in the list, so adding or reordering add-ons
        // has to keep the two in step.
        EXPECT_EQ(window->addons()[size_t(order)]->order(), order);
    }
    EXPECT_EQ(window->find_addon(4), nullptr);
    EXPECT_EQ(window->find_addon(-1), nullptr);
}

// The lookup goes from the native window to its root control and on to what the title bar holds.
// It answers null when any link is lacking: no native window, a root that is no title bar, or a
// title bar around some other control.
TEST_F(window_threads, found_through_the_title_bar_of_its_native_window) {
    make_window();
    SP<title_bar_control> root(new title_bar_control(window.get()));
    fake_window native;
    native.attach_root(root.get());
    EXPECT_EQ(get_edit_window(&native), window.get());

    fake_window other;
    SP<control> plain(new control);
    other.attach_root(plain.get());
    EXPECT_EQ(get_edit_window(&other), nullptr);
    EXPECT_EQ(get_edit_window(nullptr), nullptr);
    SP<control> inner(new control);
    SP<title_bar_control> no_editor(new title_bar_control(inner.get()));
    fake_window third;
    third.attach_root(no_editor.get());
    EXPECT_EQ(get_edit_window(&third), nullptr);
}

// The transient sheet is shown in the pane yet is not counted among the group's sheets, so code
// that walks `sheets_in_group` does not meet it.
TEST_F(window_threads, an_empty_group_gets_a_transient_empty_sheet) {
    make_window();
    EXPECT_EQ(window->pane_grid()->parent(), window.get());
    ASSERT_NE(window->pane(0), nullptr);
    EXPECT_EQ(window->pane(1), nullptr);
    drain();
    sheet* t = window->transient_sheet_in_group(0);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(dynamic_cast<text_sheet*>(t), nullptr);
    EXPECT_EQ(window->sheets_in_group(0).size(), 0u);
    // The pane shows it.
    ASSERT_EQ(window->pane(0)->shown().size(), 1u);
    EXPECT_EQ(window->pane(0)->shown()[0].get(), t->container_control());
}

// Switched on and off again, to show that a pane already made follows the setting both ways once
// the change is notified.
TEST_F(window_threads, tab_strips_follow_auto_hide_tabs) {
    make_window();
    EXPECT_EQ(window->pane(0)->tab_mode(), tab_strip_shown);
    preferences->set("auto_hide_tabs", value::make_bool(true));
    preferences->notify_changed();
    EXPECT_EQ(window->pane(0)->tab_mode(), tab_strip_hidden);
    preferences->set("auto_hide_tabs", value::make_bool(false));
    preferences->notify_changed();
    EXPECT_EQ(window->pane(0)->tab_mode(), tab_strip_shown);
}

// The values before the change are checked first, so that each later expectation shows a real
// switch and not a default that happened to match.
TEST_F(window_threads, settings_are_read_again_when_they_change) {
    make_window();
    EXPECT_FALSE(window->sidebar_on_right());
    EXPECT_TRUE(window->sheet_list()->open_tabs_after_current());
    EXPECT_FALSE(window->matches_image_pattern("/d/a.png"));
    preferences->set("sidebar_on_right", value::make_bool(true));
    preferences->set("open_tabs_after_current", value::make_bool(false));
    value patterns;
    patterns.set_array().push_back(value("*.png"));
    preferences->set("image_file_patterns", std::move(patterns));
    preferences->notify_changed();
    EXPECT_TRUE(window->sidebar_on_right());
    EXPECT_FALSE(window->sheet_list()->open_tabs_after_current());
    EXPECT_TRUE(window->matches_image_pattern("/d/a.png"));
    EXPECT_FALSE(window->matches_image_pattern("/d/a.txt"));
}

// The frame is only meaningful after a layout, hence a layout before each reading. On the left the
// bar's right edge is checked, on the right its left edge, so in both places the bar must lie
// close against its side.
TEST_F(window_threads, the_side_bar_moves_to_the_edge_the_setting_names) {
    make_window();
    window->layout_if_needed();
    rect const left = window->side_bar()->frame();
    EXPECT_LE(left.x1, 1.0);
    preferences->set("sidebar_on_right", value::make_bool(true));
    preferences->notify_changed();
    window->layout_if_needed();
    EXPECT_GE(window->side_bar()->frame().x0, 799.0);
}

}  // namespace

namespace {

// The window already exists when these tests start, so none of them calls `make_window`.
class window_services_threads : public window_test::made_window_fixture {};

TEST_F(window_services_threads, save_all_writes_the_modified_text_sheets) {
    text_sheet* changed = open_text("changed.txt", "old\n");
    open_text("clean.txt", "kept\n");
    changed->buffer()->insert(0, U"new ", true, true);
    window->save_all();
    // The main queue is run until the text is on disk, as the write need not be done when
    // `save_all` returns. Inserting "new " at 0 before "old\n" gives "new old\n".
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return read_back("changed.txt") == "new old\n"; }));
    // Text on disk does not by itself mean that the sheet has recorded the save, so the background
    // work is finished before the modified state is read.
    window->finish_background_work();
    EXPECT_EQ(read_back("clean.txt"), "kept\n");
    EXPECT_EQ(changed->modified_state(), 0u);
}

TEST_F(window_services_threads, only_a_view_with_a_result_pattern_becomes_the_result_view) {
    text_sheet* plain = open_text("plain.txt", "x\n");
    text_sheet* results = open_text("results.txt", "y\n");
    window->set_active_view(plain->content_control(), plain);
    EXPECT_EQ(window->result_view(), nullptr);
    // The pattern is set on the view before it is made active, since `set_active_view` is the
    // point where a view is taken as the result view.
    results->view()->get_settings()->set("result_file_regex", value("^(.*):"));
    window->set_active_view(results->content_control(), results);
    EXPECT_EQ(window->result_view(), results->content_control());
    EXPECT_EQ(window->result_sheet(), results);
    // A view without one keeps the result view as it was.
    window->set_active_view(plain->content_control(), plain);
    EXPECT_EQ(window->result_sheet(), results);
    // Closing the result sheet forgets it.
    window->sheet_list()->close_sheet(results, remove_notify);
    EXPECT_EQ(window->result_view(), nullptr);
    EXPECT_EQ(window->result_sheet(), nullptr);
}

// The caption names what the next run will do, so it reads "Hide Minimap" while minimaps are
// shown. A minimap counts as hidden when its control has no parent.
TEST_F(window_services_threads, toggle_minimap_hides_and_shows_every_text_sheets_minimap) {
    text_sheet* first = open_text("first.txt", "x\n");
    command* toggle = window->find_command("toggle_minimap");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->caption(value(), nullptr), "Hide Minimap");
    ASSERT_NE(first->container()->minimap()->parent(), nullptr);

    toggle->run(value(), nullptr);
    EXPECT_EQ(toggle->caption(value(), nullptr), "Show Minimap");
    EXPECT_FALSE(window->current_flags().show_minimap);
    EXPECT_EQ(first->container()->minimap()->parent(), nullptr);
    // A sheet opened now comes without one.
    text_sheet* second = open_text("second.txt", "y\n");
    EXPECT_FALSE(second->minimap_shown());
    EXPECT_EQ(second->container()->minimap()->parent(), nullptr);

    toggle->run(value(), nullptr);
    EXPECT_TRUE(window->current_flags().show_minimap);
    // The second sheet was opened while minimaps were hidden, so showing them must also attach one
    // that was never attached before.
    for (text_sheet* s : {first, second}) EXPECT_EQ(s->container()->minimap()->parent(), s->container());
}

// Without the setting the answer is the process's current directory, not the folder of the active
// file.
TEST_F(window_services_threads, file_dialogs_start_in_the_views_default_dir) {
    text_sheet* s = open_text("here.txt", "x\n");
    EXPECT_EQ(window->default_directory(), current_directory());
    s->view()->get_settings()->set("default_dir", value(folder.path()));
    EXPECT_EQ(window->default_directory(), folder.path());
}

// For notes.md the base name is "notes" and the extension is "md" without its dot, while the path
// variable is the folder alone.
TEST_F(window_services_threads, variables_name_the_active_file) {
    std::string const path = write("notes.md", "x\n");
    window->open_file(path, -1, 0);
    value const vars = window->extract_variables(false);
    std::string file, name, base, ext, dir;
    ASSERT_TRUE(vars.get_member("file", &file));
    ASSERT_TRUE(vars.get_member("file_name", &name));
    ASSERT_TRUE(vars.get_member("file_base_name", &base));
    ASSERT_TRUE(vars.get_member("file_extension", &ext));
    ASSERT_TRUE(vars.get_member("file_path", &dir));
    EXPECT_EQ(file, path);
    EXPECT_EQ(name, "notes.md");
    EXPECT_EQ(base, "notes");
    EXPECT_EQ(ext, "md");
    EXPECT_EQ(dir, folder.path());
}

}  // namespace

namespace {

// There is one group, so 0 is the only valid index and 1 is the first past the end.
TEST_F(window_services_threads, indices_out_of_range_answer_nothing) {
    text_sheet* s = open_text("a.txt", "x\n");
    for (int bad : {-1, 1, 99}) {
        EXPECT_TRUE(window->sheets_in_group(bad).empty());
        EXPECT_TRUE(window->selected_sheets_in_group(bad).empty());
        EXPECT_EQ(window->transient_sheet_in_group(bad), nullptr);
        // This call takes an unsigned index, so -1 arrives as a huge number and has to be caught
        // by the upper bound.
        EXPECT_EQ(window->active_sheet_in_group(unsigned(bad)), nullptr);
        EXPECT_EQ(window->pane(bad), nullptr);
    }
    EXPECT_EQ(window->sheets_in_group(0).size(), 1u);
    EXPECT_EQ(window->active_sheet_in_group(0), s);
    // A group out of range opens in the active one.
    sheet* b = window->open_file(write("b.txt", "y\n"), 42, 0);
    // Group 42 does not exist, so b.txt joins a.txt in group 0 and becomes the active sheet.
    EXPECT_EQ(window->sheets_in_group(0).size(), 2u);
    EXPECT_EQ(window->active_sheet(), b);
    EXPECT_EQ(window->sheet_of_container(b->container_control()), b);
    EXPECT_EQ(window->find_overlay("command_palette"), nullptr);
    EXPECT_EQ(window->find_panel("output.exec"), nullptr);
}

}  // namespace
