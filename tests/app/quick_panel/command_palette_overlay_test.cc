// The command palette in an editor window: "show_overlay" opens it over the
// pane with the command files' enabled entries, one "Set Syntax: " entry
// per visible syntax and the snippets that apply at the caret; typed
// letters narrow it and Return runs the first row once and hides it; the
// filter text comes back after a run and not after a cancel; the "text" and
// "command" arguments; its own commands; and whether it lists a command.

#include "app/quick_panel/command_palette_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/quick_panel/multi_step_input_control.h"
#include "app/window/commands/window_command_host.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

using strings = std::vector<std::string>;

// Opens the command palette in a test window and checks what it lists, what it runs and what it
// remembers. The fixture plants the command entries below before its base class builds the window,
// then gives the pane a focused sheet and looks the palette up. Tests open it through the pane's
// own command lookup, type by editing the filter buffer and press keys through the input control.
// Commands that run leave "run ..." lines in the shared event log, so a test clears that log
// before the step it wants to measure. The last test needs no window and checks how a command
// string is quoted.
constexpr char const commands_file[] = R"([
    {"caption": "Run Alpha", "command": "a"},
    {"caption": "Run Beta", "command": "b"},
    {"caption": "Switched Off", "command": "off"},
    {"caption": "Nowhere", "command": "no_such_command"},
    {"caption": "Toggle Side Bar", "command": "c"},
    {"caption": 12, "command": "a"}
])";

// Holds the looked-up palette and small helpers over it. The helpers input, key and rows reach
// through palette->input(), which is null once a run has hidden the palette, so call them only
// while it is shown.
class command_palette_overlay_threads : public overlay_testing::overlay_window_fixture {
protected:
    // The order matters: the command file must exist before the base SetUp, and the sheet must be
    // in and drained before any test runs a pane command. The failed assertion at the end keeps
    // googletest from entering the test body, so tests use the palette without checking it for
    // null.
    void SetUp() override {
        // Read when the overlays are made.
        resources.touch("Packages/Test/Test.corvane-commands", commands_file);
        overlay_window_fixture::SetUp();
        // A skip in the base SetUp does not leave this function by itself, so without this return
        // the code below would go on with a window that may not have been made.
        if (IsSkipped()) return;
        // The pane's commands are found once a sheet has the focus.
        window->sheet_list()->insert_sheet(SP<sheets_test::fake_sheet>(new sheets_test::fake_sheet("a", "/d/a")), 0,
                                           true, -1);
        drain();
        palette = find<command_palette_overlay>("command_palette");
        ASSERT_NE(palette, nullptr);
    }
    void TearDown() override { events.clear(); }

    // The pane's commands, as a key binding finds them along the focus chain.
    bool run(char const* name, char const* args) {
        return window->pane(0)->run_command(substring(name), test_support::json(args), nullptr);
    }
    bool show(char const* args) { return run("show_overlay", args); }
    // Compares pointers, so a different overlay in the pane also counts as not shown.
    bool shown() { return window->pane(0)->shown_overlay() == palette; }
    TextBuffer& input() { return *palette->input()->input()->current_view()->buffer; }
    // Appends at the end of the buffer instead of replacing its text: "togsb" typed over a
    // restored "togsb" gives "togsbtogsb".
    void type(std::u32string const& t) { input().insert(input().size(), t, true, true); }
    // Hands a single key press straight to the input control, with no release event. The result is
    // the control's answer to that press.
    bool key(int32_t code) {
        input_event e;
        e.kind = input_event_kind::key;
        e.data.key.pressed = 1;
        e.data.key.key = code;
        return palette->input()->pre_handle_input(e);
    }
    // Reads the filtered list from top to bottom. A row is a position after filtering, so it is
    // first mapped to its entry and then to the text displayed. With no list the result is empty.
    strings rows() {
        strings out;
        value_filter_source* list = palette->input()->list();
        for (int row = 0; list && row < list->row_count(); ++row)
            out.push_back(list->entry_display_text(list->entry_of_row(row)).str());
        return out;
    }
    // Keeps the log lines that start with "run ", in the order they were logged, so other events
    // cannot disturb a comparison.
    strings runs() {
        strings out;
        for (std::string const& e : events)
            if (e.rfind("run ", 0) == 0) out.push_back(e);
        return out;
    }

    command_palette_overlay* palette = nullptr;
};

TEST_F(command_palette_overlay_threads, typing_narrows_and_return_runs_the_first_row_once_and_hides) {
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    ASSERT_TRUE(shown());
    ASSERT_NE(palette->input(), nullptr);
    EXPECT_TRUE(palette->input()->input()->is_in_focus_chain()) << "the input takes the keyboard";
    // Only entries whose command exists and is enabled where the focus is;
    // an element without a string caption is left out.
    EXPECT_EQ(rows(), (strings{"Run Alpha", "Run Beta", "Toggle Side Bar"}));

    // The letters fit "Toggle Side Bar" in order but not side by side: "tog", then the "S" of Side
    // and the "B" of Bar.
    type(U"togsb");
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().front(), "Toggle Side Bar");
    // From here to the end of the test the log is not cleared again, so the last check also proves
    // that the cancel and both reopenings ran nothing.
    events.clear();
    ASSERT_TRUE(key(key_codes::enter));
    EXPECT_EQ(runs(), strings{"run c"});
    EXPECT_FALSE(window->pane(0)->overlay_shown());
    EXPECT_EQ(palette->input(), nullptr);

    // After a run the text and the command's row come back.
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    EXPECT_EQ(input().text_utf8(), "togsb");
    value_filter_source* list = palette->input()->list();
    // Guards the lookup below, which needs a real row; a negative value would mean that no row is
    // selected.
    ASSERT_GE(list->selected_row(), 0);
    EXPECT_EQ(list->entry_display_text(list->entry_of_row(list->selected_row())).str(), "Toggle Side Bar");

    // After a cancel they are gone.
    ASSERT_TRUE(run("hide_overlay", "null"));
    EXPECT_FALSE(window->pane(0)->overlay_shown());
    EXPECT_EQ(palette->remembered_text(), "");
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    EXPECT_EQ(input().text_utf8(), "");
    EXPECT_EQ(runs(), strings{"run c"});
}

TEST_F(command_palette_overlay_threads, the_shipped_caption_runs_the_windows_own_toggle) {
    // The command file changes on disk: the palette takes the new entries.
    resources.touch("Packages/Test/Test.corvane-commands",
                    R"([{"caption": "Toggle Side Bar", "command": "toggle_side_bar"},
                        {"caption": "Toggle Status Bar", "command": "toggle_status_bar"}])");
    for (int i = 0; i < 4; ++i) drain();
    // A folder gives the side bar something to show.
    ASSERT_TRUE(window->folder_list()->add_folder(substring(folder.path())));
    drain();
    window_command_host* host = window->command_host();
    ASSERT_NE(host, nullptr);
    // Two rounds take the side bar to the other state and back, so a command that could only show
    // it or only hide it would fail one of them.
    for (int round = 0; round < 2; ++round) {
        bool const before = host->side_bar_shown();
        ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
        // The first round's run leaves "togsb" behind for the second, and type() appends, so the
        // old text is erased first. In a round that opens with an empty filter there is nothing to
        // erase.
        SelectionRegion typed(0, input().size());
        if (!typed.empty()) input().erase(typed);
        type(U"togsb");
        ASSERT_FALSE(rows().empty());
        EXPECT_EQ(rows().front(), "Toggle Side Bar");
        ASSERT_TRUE(key(key_codes::enter));
        EXPECT_EQ(host->side_bar_shown(), !before) << "round " << round;
    }
}

TEST_F(command_palette_overlay_threads, a_second_show_overlay_closes_the_focused_palette) {
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    ASSERT_TRUE(shown());
    // The second call also returns true: closing the palette counts as handling the command.
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    EXPECT_FALSE(window->pane(0)->overlay_shown());
    EXPECT_TRUE(runs().empty());
}

TEST_F(command_palette_overlay_threads, the_text_argument_starts_filtering_and_the_command_argument_chooses) {
    ASSERT_TRUE(show(R"({"overlay": "command_palette", "text": "beta"})"));
    EXPECT_EQ(input().text_utf8(), "beta");
    // The match ignores case, since "beta" finds "Run Beta", and it drops the other two entries
    // instead of only ranking them lower.
    EXPECT_EQ(rows(), strings{"Run Beta"});
    ASSERT_TRUE(run("hide_overlay", "null"));

    events.clear();
    // The argument names a command, not a caption: "a" belongs to "Run Alpha".
    ASSERT_TRUE(show(R"({"overlay": "command_palette", "command": "a"})"));
    EXPECT_EQ(runs(), strings{"run a"}) << "an entry that asks nothing runs at once";
    EXPECT_FALSE(window->pane(0)->overlay_shown());

    // A command no entry carries opens the plain list.
    ASSERT_TRUE(show(R"({"overlay": "command_palette", "command": "nothing_here"})"));
    EXPECT_TRUE(shown());
    // All three usable entries are back, so neither the cancelled "beta" nor the unknown command
    // name is filtering the list.
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(runs(), strings{"run a"});
}

TEST_F(command_palette_overlay_threads, its_commands_move_select_and_cancel) {
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    value_map const no_context;
    command* move = palette->find_command("move");
    ASSERT_NE(move, nullptr);
    // Whether the command is enabled depends on its arguments: the palette takes moves by lines
    // and leaves moves by characters alone.
    EXPECT_FALSE(move->is_enabled(test_support::json(R"({"by": "characters", "forward": true})"), &no_context));
    ASSERT_TRUE(move->is_enabled(test_support::json(R"({"by": "lines", "forward": true})"), &no_context));
    // The first row is selected on opening, so one line forward lands on "Run Beta", whose command
    // is "b".
    move->run(test_support::json(R"({"by": "lines", "forward": true})"), &no_context);
    events.clear();
    palette->find_command("select")->run(value(), &no_context);
    EXPECT_EQ(runs(), strings{"run b"}) << "the second row, moved to";
}

TEST_F(command_palette_overlay_threads, a_text_sheet_adds_a_set_syntax_entry_per_visible_syntax) {
    open_text("f.py", "def f():\n    pass\n");
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    strings syntaxes;
    for (std::string const& r : rows())
        if (r.rfind("Set Syntax: ", 0) == 0) syntaxes.push_back(r);
    // Without this check, two empty lists would compare equal and the test would pass having shown
    // nothing.
    ASSERT_FALSE(syntaxes.empty());
    strings expected;
    for (SyntaxCatalogue::syntax_listing const& s : text->context().catalogue->list_syntaxes())
        if (!s.hidden) expected.push_back("Set Syntax: " + s.name);
    // Both lists are sorted because the order of rows is not under test. Comparing vectors still
    // counts duplicates, so a syntax listed twice would fail.
    std::sort(syntaxes.begin(), syntaxes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(syntaxes, expected);
}

TEST_F(command_palette_overlay_threads, the_snippets_at_the_caret_are_offered_and_one_chosen_is_inserted) {
    // One snippet has a tab trigger and the other has none; both are expected under their
    // descriptions.
    resources.touch("Packages/Test/fn.corvane-snippet",
                    "<snippet><content>def f(): pass</content><tabTrigger>fn</tabTrigger>"
                    "<description>Function</description><scope></scope></snippet>");
    resources.touch("Packages/Test/plain.corvane-snippet",
                    "<snippet><content>x</content><description>No Trigger</description><scope></scope></snippet>");
    text->snippets->load_all();
    for (int i = 0; i < 4; ++i) drain();
    open_text("f.txt", "text\n");
    ASSERT_TRUE(show(R"({"overlay": "command_palette"})"));
    strings snippets;
    value_filter_source* list = palette->input()->list();
    // The list also holds the command and syntax entries, so the snippets are picked out by the
    // prefix of their caption.
    for (int row = 0; row < list->row_count(); ++row) {
        std::string const caption = list->entry_display_text(list->entry_of_row(row)).str();
        if (caption.rfind("Snippet: ", 0) == 0) snippets.push_back(caption);
    }
    std::sort(snippets.begin(), snippets.end());
    EXPECT_EQ(snippets, (strings{"Snippet: Function", "Snippet: No Trigger"}));

    // Choosing one runs insert_snippet with its file.
    type(U"Snippet: Function");
    ASSERT_FALSE(rows().empty());
    EXPECT_EQ(rows().front(), "Snippet: Function");
    ASSERT_TRUE(key(key_codes::enter));
    EXPECT_FALSE(window->pane(0)->overlay_shown());
    // The cast gives null when the active sheet is not a text sheet, which the next assertion
    // catches before the buffer is read.
    auto* sheet = dynamic_cast<text_sheet*>(window->sheet_list()->group_at(0)->active_sheet(false));
    ASSERT_NE(sheet, nullptr);
    // The snippet's content lands before "text" with nothing between them, so the caret was at the
    // start of the file. The filter text typed above did not reach the file.
    EXPECT_EQ(sheet->buffer()->text_utf8(), "def f(): passtext\n");
}

TEST_F(command_palette_overlay_threads, it_lists_only_commands_without_arguments_by_name) {
    EXPECT_TRUE(palette->lists_command("a"));
    EXPECT_FALSE(palette->lists_command("off")) << "disabled";
    EXPECT_FALSE(palette->lists_command("no_such_command"));
    // The window answers the plug-in host through its palette.
    for (char const* name : {"a", "off", "no_such_command", "c"})
        EXPECT_EQ(window->palette_lists_command(name), palette->lists_command(name)) << name;
}

TEST_F(command_palette_overlay_threads, a_window_without_a_palette_lists_no_command) {
    // This window is made apart from the fixture's own, which does list "a", so the false below
    // comes from the window and not from the command.
    SP<edit_window> bare = new_window();
    drain();
    EXPECT_FALSE(bare->palette_lists_command("a"));
    bare->sheet_list()->clear();
}


TEST(command_with_string_argument, parses_back_to_the_same_text) {
    // The paths cover a plain name, then quotes and a backslash, then a tab, which JSON strings
    // must escape, and last letters outside ASCII, which must come back byte for byte.
    for (char const* path : {"Packages/A/A.corvane-syntax", "odd \"quoted\" \\ path", "tab\there", "ünï"}) {
        std::string const command = command_with_string_argument("set_file_type", "syntax", substring(path));
        ASSERT_EQ(command.rfind("set_file_type ", 0), 0u);
        // The sizeof counts the literal's closing null, so one is taken off: 15 - 1 = 14
        // characters are skipped, the name and its space, which leaves just the JSON arguments.
        value const args = test_support::json(command.substr(sizeof "set_file_type " - 1).c_str());
        std::string back;
        ASSERT_TRUE(args.get_member(substring("syntax"), &back)) << command;
        EXPECT_EQ(back, path);
    }
}

}  // namespace
