// Opening files into an editor window: where the sheet goes and how the
// group's selection changes under each open flag, encoded positions,
// untitled names and new files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_fixture.h"

namespace {

using strings = std::vector<std::string>;
using window_test::window_fixture;

// Row and column count from zero, while the text given counts from one. A row of -1 means that no
// place was named.
struct split_case {
    char const* given;
    char const* path;
    int row, column;
};

class split_test : public ::testing::TestWithParam<split_case> {};

// The path is cut in place. Row and column start at -1, so a result of 0 can be told from one that
// was not set.
TEST_P(split_test, cuts_the_position_off_the_path) {
    split_case const& c = GetParam();
    std::string path = c.given;
    int row = -1, column = -1;
    split_encoded_position(&path, &row, &column);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
}

// Each number drops by one: "x.txt:10:5" gives row 9 and column 4. A column of 0 stays at 0 and
// does not become -1, while a row of 0 does become -1, meaning no row. A tail that is not wholly
// digits, as in "x:7a", stays part of the path.
INSTANTIATE_TEST_SUITE_P(cases, split_test,
                         ::testing::Values(split_case{"x.txt:10:5", "x.txt", 9, 4}, split_case{"x:10", "x", 9, 0},
                                           split_case{"x:1:1", "x", 0, 0}, split_case{"x:3:0", "x", 2, 0},
                                           // A bare colon goes, and the row stays none.
                                           split_case{"x:", "x", -1, 0}, split_case{"x:0", "x", -1, 0},
                                           // Only the last number is cut off an inner colon.
                                           split_case{"a:b:7", "a:b", 6, 0}, split_case{"plain", "plain", -1, -1},
                                           split_case{"x:7a", "x:7a", -1, -1},
                                           // A row past the integers is no place.
                                           split_case{"x:99999999999", "x", -1, 0}));

// The number is 64 bits wide, and -1 stands for a name that is not an untitled one.
struct untitled_case {
    char const* name;
    int64_t number;
};

class untitled_test : public ::testing::TestWithParam<untitled_case> {};

TEST_P(untitled_test, reads_the_buffer_number) {
    EXPECT_EQ(untitled_number(GetParam().name), GetParam().number);
}

// The whole name has to match: the opening "<untitled ", digits only, and the closing ">". A
// number too large for 64 bits gives -1 and is not wrapped or cut.
INSTANTIATE_TEST_SUITE_P(cases, untitled_test,
                         ::testing::Values(untitled_case{"<untitled 3>", 3}, untitled_case{"<untitled 120>", 120},
                                           untitled_case{"<untitled>", -1}, untitled_case{"<untitled x>", -1},
                                           untitled_case{"<untitled 3x>", -1},
                                           untitled_case{"<untitled 99999999999999999999999>", -1},
                                           untitled_case{"/d/untitled 3>", -1}));

// Absolute paths and untitled names come back unchanged. Joining an untitled name to the directory
// would turn it into an ordinary path, and it would no longer name its buffer.
TEST(normalise_sheet_path, joins_relative_paths_to_the_current_directory) {
    EXPECT_EQ(normalise_sheet_path("/a/b"), "/a/b");
    EXPECT_EQ(normalise_sheet_path("<untitled 4>"), "<untitled 4>");
    EXPECT_EQ(normalise_sheet_path("b/c"), current_directory() + "/b/c");
}

// Shared by the tests that open, preview and clone files. The helpers turn sheets, selection,
// preview and focus into short names, with "-" for none, so that a whole group state can be
// compared at once. Group 0 is the default for the reading helpers.
class opening_threads : public window_test::made_window_fixture {
protected:
    sheet_list::group& group(int g = 0) { return *window->sheet_list()->group_at(g); }
    // Writes the file only if it is not there yet, so a test can write its own text first and then
    // open it by the same name. The third line ends in the file name, which makes each default
    // file different.
    std::string path(char const* name) {
        std::string p = folder.path() + "/" + name;
        if (!is_file(p)) write(name, std::string("line one\nline two\nline three ") + name + "\n");
        return p;
    }
    static bool is_file(std::string const& p) { return std::ifstream(p).good(); }
    // With g at -1 the window picks the group. Because this goes through path(), the file exists
    // before it is opened; a test for a missing file has to call open_file itself.
    sheet* open(char const* name, unsigned flags, int g = -1) { return window->open_file(path(name), g, flags); }
    static std::string leaf(sheet* s) { return s ? leaf_name(s->file_name()).str() : "-"; }
    strings tabs(int g = 0) {
        strings out;
        for (SP<sheet> const& s : group(g).tabs()) out.push_back(leaf(s.get()));
        return out;
    }
    // Reads the tab indices, so a transient sheet, which is held outside the tabs, cannot appear
    // here. Use transient() for that one.
    strings selected(int g = 0) {
        strings out;
        for (uint32_t i : group(g).selection().indices()) out.push_back(leaf(group(g).tab(i)));
        return out;
    }
    std::string transient(int g = 0) { return leaf(group(g).transient_sheet()); }
    // Gives "-" both when there is no focus index and when the index is negative, as happens while
    // the preview holds the focus.
    std::string focused(int g = 0) {
        int64_t f = -1;
        return group(g).focus_index(false, &f) && f >= 0 ? leaf(group(g).tab(f)) : "-";
    }
    // Loading ends through the main work queue, so the test has to run that queue itself. The
    // drain afterwards runs what the load left behind, such as a caret move that waits for the
    // text. An assertion that fails here ends only this helper, not the calling test.
    void wait_loaded(sheet* s) {
        ASSERT_TRUE(run_until(&px_main_work_queue(), [s] { return !s->is_loading(); }));
        drain();
    }
};

// Each case opens its files with no flags, selects some, then opens one
// with the flags.
struct flag_case {
    char const* name;
    strings before;
    strings select;  // added to the selection after opening, in order
    char const* opened;
    // Applied only to the last open; the files in before are opened with no flags.
    unsigned flags;
    strings tabs;
    strings selected;
    // The preview's leaf name, or "-" when the group has none.
    char const* transient;
    char const* focused;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class open_flags_threads : public opening_threads, public ::testing::WithParamInterface<flag_case> {};

TEST_P(open_flags_threads, places_and_selects_as_the_flags_say) {
    flag_case const& c = GetParam();
    // Each plain open selects just its own tab, so after this loop the last file is the only one
    // selected.
    for (std::string const& f : c.before) open(f.c_str(), 0);
    for (std::string const& f : c.select) {
        int64_t i = -1;
        ASSERT_TRUE(group().index_of(window->find_open_file(path(f.c_str()), 0), &i));
        // Extending keeps what is already selected, and the focus moves along, so the last name in
        // select ends up with the focus.
        group().select(i, false, select_extend | select_focus);
    }
    sheet* s = open(c.opened, c.flags);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(leaf(s), c.opened);
    EXPECT_EQ(tabs(), c.tabs);
    // The selection is listed in tab order and not in the order of selecting.
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(transient(), c.transient);
    EXPECT_EQ(focused(), c.focused);
}

// In replace_mru_three, c is selected from being opened, then a and b are added and b gets the
// focus. Opening d takes b out of the selection, and d goes in right after it, giving tabs a, b,
// d, c with a, d and c selected. With only one tab selected, replace_mru_one gives the same result
// as a plain open. In transient_of_a_tab the file is already a tab, yet it is previewed beside it
// and b stays selected.
INSTANTIATE_TEST_SUITE_P(
    cases, open_flags_threads,
    ::testing::Values(
        flag_case{"new_tab", {"a"}, {}, "b", 0, {"a", "b"}, {"b"}, "-", "b"},
        flag_case{"again_selected", {"a", "b"}, {}, "b", 0, {"a", "b"}, {"b"}, "-", "b"},
        flag_case{"again_unselected", {"a", "b"}, {}, "a", 0, {"a", "b"}, {"a"}, "-", "a"},
        // The preview holds the focus: no tab has it.
        flag_case{"transient_new", {"a"}, {}, "b", open_transient, {"a"}, {"a"}, "b", "-"},
        flag_case{"transient_of_a_tab", {"a", "b"}, {}, "a", open_transient, {"a", "b"}, {"b"}, "a", "-"},
        flag_case{"add_to_selection", {"a"}, {}, "b", open_add_to_selection, {"a", "b"}, {"a", "b"}, "-", "b"},
        flag_case{"force_clone", {"a"}, {}, "a", open_force_clone, {"a", "a"}, {"a"}, "-", "a"},
        flag_case{"replace_mru_one", {"a"}, {}, "b", open_replace_mru, {"a", "b"}, {"b"}, "-", "b"},
        // Of three selected, the focused one leaves and the opened joins
        // next to where it was.
        flag_case{"replace_mru_three", {"a", "b", "c"}, {"a", "b"}, "d", open_replace_mru, {"a", "b", "d", "c"},
                  {"a", "d", "c"}, "-", "d"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(opening_threads, an_encoded_position_moves_the_caret_once_loaded) {
    std::string const file = path("pos.txt");
    // The text ":3:6" counts from one, so the caret has to land at row 2 and column 5. Both exist
    // in the default file, whose third line starts with "line three".
    auto* s = dynamic_cast<text_sheet*>(window->open_file(file + ":3:6", -1, open_encoded_position));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(leaf(s), "pos.txt");
    wait_loaded(s);
    // The caret is the b end of the first region. It is read only after the load, since there is
    // no row 2 to go to before the text is in.
    int64_t const caret = s->view()->selection()[0].b;
    EXPECT_EQ(s->buffer()->storage().row_col(caret).row, 2);
    EXPECT_EQ(s->buffer()->storage().row_col(caret).column, 5);
}

TEST_F(opening_threads, a_bare_colon_moves_nothing) {
    std::string const file = path("bare.txt");
    // The colon is cut off but names no row. The existing bare.txt must be found under the
    // shortened name, or the sheet would come up as a new unsaved file.
    auto* s = dynamic_cast<text_sheet*>(window->open_file(file + ":", -1, open_encoded_position));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(leaf(s), "bare.txt");
    wait_loaded(s);
    EXPECT_FALSE(s->buffer()->is_unsaved());
    EXPECT_EQ(s->view()->selection()[0].b, 0);
}

TEST_F(opening_threads, without_encoded_position_a_colon_is_part_of_the_name) {
    sheet* s = open("a:1", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(leaf(s), "a:1");
    wait_loaded(s);
    // The size matches the text that path() wrote into "a:1", which shows that this very file was
    // read and not a missing file named "a".
    EXPECT_EQ(dynamic_cast<text_sheet*>(s)->buffer()->storage().size(), int64_t(std::string("line one\nline two\nline three a:1\n").size()));
}

TEST_F(opening_threads, an_untitled_name_finds_its_buffer) {
    // A first untitled buffer is made so that two exist. The lookup then has to go by the number
    // in the name and cannot pass by finding whichever untitled sheet comes first.
    window->new_file(-1, 0);
    auto* s = dynamic_cast<text_sheet*>(window->new_file(-1, 0));
    ASSERT_NE(s, nullptr);
    std::string const name = "<untitled " + std::to_string(s->buffer()->id()) + ">";
    EXPECT_EQ(window->find_open_file(name, -1), s);
    // Opening the name returns the existing sheet and makes no file or tab of that name.
    EXPECT_EQ(window->open_file(name, -1, 0), s);
    EXPECT_EQ(window->find_open_file("<untitled 999999>", -1), nullptr);
}

TEST_F(opening_threads, a_missing_file_opens_as_a_new_unsaved_file) {
    auto* s = dynamic_cast<text_sheet*>(window->open_file(folder.path() + "/missing.txt", -1, 0));
    ASSERT_NE(s, nullptr);
    wait_loaded(s);
    // The load of a missing path still finishes, and the empty buffer counts as unsaved although
    // nobody has typed.
    EXPECT_TRUE(s->buffer()->is_unsaved());
    // Closed as the user would after answering its prompt.
    window->sheet_list()->close_sheet(s, remove_notify);
}

TEST_F(opening_threads, new_file_tells_the_plug_ins_and_force_group_appends) {
    // With this setting on and a selected, a new tab would go right after a, before b. That makes
    // the last place a result of open_force_group and not of the default.
    preferences->set("open_tabs_after_current", value::make_bool(true));
    preferences->notify_changed();
    open("a", 0);
    open("b", 0);
    int64_t i = -1;
    ASSERT_TRUE(group().index_of(window->find_open_file(path("a"), 0), &i));
    group().select(i, false, select_focus);
    // Opening a and b may have logged events of their own, so the log is emptied to leave only
    // what new_file reports.
    events.clear();
    sheet* s = window->new_file(-1, open_force_group);
    EXPECT_EQ(group().tab(group().tab_count() - 1), s);
    EXPECT_EQ(events, (strings{"new"}));
}

TEST_F(opening_threads, a_window_with_only_a_preview_is_empty_and_one_with_a_project_is_not) {
    // The made window starts out with a preview in group 0, and a preview alone does not count as
    // content.
    ASSERT_NE(group().transient_sheet(), nullptr);
    EXPECT_TRUE(window->is_empty());
    open("a", open_transient);
    EXPECT_TRUE(window->is_empty());
    window->set_project_path(folder.path() + "/p.corvane-project");
    EXPECT_FALSE(window->is_empty());
    // The project is taken away again so that the last check depends on the opened tab alone.
    window->set_project_path("");
    open("a", 0);
    EXPECT_FALSE(window->is_empty());
}

TEST_F(opening_threads, a_closed_sheet_enters_the_file_history_and_a_preview_does_not) {
    sheet* a = open("a", 0);
    // The name is copied before closing, since the sheet pointer may not be used afterwards.
    std::string const file = a->file_name();
    window->sheet_list()->close_sheet(a, 3);
    ASSERT_FALSE(window->file_history().empty());
    EXPECT_EQ(window->file_history().front(), file);
    // The closed file goes to the front of the window's own history and of the list shared through
    // the fixture. Closing the preview below must leave the front as it is.
    EXPECT_EQ(list.files.front(), file);
    sheet* p = open("p", open_transient);
    window->sheet_list()->close_sheet(p, 3);
    EXPECT_EQ(window->file_history().front(), file);
}

}  // namespace

namespace {

// Whatever the path names, the sheet's load ends and the window stays whole.
TEST_F(opening_threads, folders_fifos_and_unreadable_paths_open_as_empty_sheets) {
    // Opening a FIFO for reading normally blocks until a writer opens the other end. No writer
    // comes here, so the load must end without waiting for one.
    std::string const fifo = folder.path() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string const locked = write("locked.txt", "secret\n");
    ::chmod(locked.c_str(), 0);
    // The four paths fail in different ways: a folder cannot be read as a file, the FIFO has no
    // data, the locked file has no permissions, and /proc/self/mem cannot be read from address 0.
    for (std::string const& p : {folder.path(), fifo, locked, std::string("/proc/self/mem")}) {
        SCOPED_TRACE(p);
        auto* s = dynamic_cast<text_sheet*>(window->open_file(p, -1, 0));
        ASSERT_NE(s, nullptr);
        wait_loaded(s);
        // Only a readable file gives text, and root may read the locked one.
        if (p != locked) {
            EXPECT_EQ(s->buffer()->storage().size(), 0);
        }
    }
    // Each path gets a tab of its own, even when nothing could be read from it.
    EXPECT_EQ(group().tab_count(), 4);
}

}  // namespace

namespace {

// Tabs a and b, a selected; then the folder tree previews the paths.
struct preview_case {
    // The mode is passed to preview_files unchanged; the expected tabs and selection show what
    // each value does.
    char const* name;
    strings paths;
    int mode;
    strings tabs;
    strings selected;
};

// Runs on the opening fixture, so tabs() and selected() have the same meaning as in the flag
// cases.
class preview_threads : public opening_threads, public ::testing::WithParamInterface<preview_case> {};

TEST_P(preview_threads, the_folder_tree_previews_as_the_mode_says) {
    preview_case const& c = GetParam();
    open("a", 0);
    open("b", 0);
    int64_t i = -1;
    ASSERT_TRUE(group().index_of(window->find_open_file(path("a"), 0), &i));
    // Opening b left it selected. Going back to a puts the place for previews between a and b,
    // which tells "after the current tab" apart from "at the end".
    group().select(i, false, select_focus);
    std::vector<std::string> chosen;
    for (std::string const& p : c.paths) chosen.push_back(path(p.c_str()));
    window->preview_files(chosen, c.mode);
    EXPECT_EQ(tabs(), c.tabs);
    EXPECT_EQ(selected(), c.selected);
}

// Mode 1 replaces the selection, and mode 2 adds both paths to it, side by side after a. Mode 6
// with the same two paths adds only q. In take_out, a is the only selected tab, and mode 3 leaves
// it selected with the tabs unchanged.
INSTANTIATE_TEST_SUITE_P(
    cases, preview_threads,
    ::testing::Values(preview_case{"replace", {"p"}, 1, {"a", "p", "b"}, {"p"}},
                      preview_case{"add", {"p", "q"}, 2, {"a", "p", "q", "b"}, {"a", "p", "q"}},
                      // The first is kept out, the selection stays.
                      preview_case{"first_kept_out", {"p", "q"}, 6, {"a", "q", "b"}, {"a", "q"}},
                      preview_case{"take_out", {"a"}, 3, {"a", "b"}, {"a"}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(opening_threads, select_across_groups_selects_a_file_where_it_is_open) {
    ASSERT_TRUE(window->sheet_list()->set_group_count(2));
    open("a", 0);
    sheet* there = open("t", 0, 1);
    open("u", 0, 1);
    // Group 0 must be active, so that t and u count as open in another group.
    window->sheet_list()->set_active_group(0);
    preferences->set("select_across_groups", value::make_bool(true));
    window->preview_files({path("t")}, 1);
    EXPECT_EQ(tabs(0), strings{"a"});
    // Before the call u was the selected tab of group 1, as the last one opened there. The preview
    // moves that selection to t and adds nothing to group 0.
    EXPECT_EQ(selected(1), strings{"t"});
    EXPECT_EQ(group(1).tab(0), there);

    // Without the setting the active group shows a clone.
    window->sheet_list()->set_active_group(0);
    preferences->set("select_across_groups", value::make_bool(false));
    window->preview_files({path("u")}, 1);
    // This time u is shown in group 0 as well, and group 1 keeps its own u.
    EXPECT_EQ(tabs(0), (strings{"a", "u"}));
    EXPECT_EQ(tabs(1), (strings{"t", "u"}));
}

}  // namespace

namespace {

TEST_F(opening_threads, force_group_clones_into_the_other_group_at_its_end) {
    ASSERT_TRUE(window->sheet_list()->set_group_count(2));
    sheet* x = open("x", 0, 1);
    open("y", 0, 1);
    // The default place in group 1 would be right of x.
    open("x", 0, 1);
    // Opening x again finds the existing tab and makes it current, so the list stays x, y. A
    // default placement would now fall between them, and only the flag explains a landing after y.
    EXPECT_EQ(group(1).current_sheet(), x);
    window->sheet_list()->set_active_group(0);
    sheet* a = open("a", 0, 0);
    // The file is already open in group 0, but the flag with group 1 makes a second sheet there
    // and leaves the first in place.
    sheet* clone = open("a", open_force_group, 1);
    EXPECT_NE(clone, a);
    EXPECT_EQ(tabs(0), strings{"a"});
    EXPECT_EQ(tabs(1), (strings{"x", "y", "a"}));
    // Without the flag each group's search finds its own first.
    EXPECT_EQ(open("a", 0, 1), clone);
    EXPECT_EQ(open("a", 0, 0), a);
    EXPECT_EQ(tabs(1), (strings{"x", "y", "a"}));
}

TEST_F(opening_threads, semi_transient_previews_join_the_selection) {
    open("a", 0);
    sheet* b = open("b", open_semi_transient | open_add_to_selection);
    // Unlike a transient sheet, a semi-transient one sits among the tabs and can be part of a
    // selection of several, though it reports itself as unlisted.
    EXPECT_TRUE(b->is_semi_transient());
    EXPECT_TRUE(b->is_unlisted());
    EXPECT_EQ(tabs(), (strings{"a", "b"}));
    EXPECT_EQ(selected(), (strings{"a", "b"}));
}

TEST_F(opening_threads, a_semi_transient_replace_mru_takes_the_previews_place) {
    open("a", 0);
    // The selected tab a is a regular one, so p joins beside it. Only the next open finds a
    // semi-transient tab to replace, and q takes the place of p.
    open("p", open_semi_transient | open_replace_mru);
    EXPECT_EQ(tabs(), (strings{"a", "p"}));
    sheet* q = open("q", open_semi_transient | open_replace_mru);
    EXPECT_TRUE(q->is_semi_transient());
    EXPECT_EQ(tabs(), (strings{"a", "q"}));
    EXPECT_EQ(selected(), strings{"q"});
    // Opened plainly, the preview becomes a regular tab.
    EXPECT_EQ(open("q", 0), q);
    EXPECT_FALSE(q->is_semi_transient());
}

TEST_F(opening_threads, clear_to_right_deselects_past_the_focus_first) {
    open("a", 0);
    open("b", 0);
    open("c", 0);
    group().select_indices({0, 1, 2}, 0);
    // With the focus on index 0, b and c lie to its right and are deselected. Then d is added and
    // takes the focus. Without open_clear_to_right all four would stay selected.
    group().set_focus(0, false);
    open("d", open_add_to_selection | open_clear_to_right);
    EXPECT_EQ(selected(), (strings{"a", "d"}));
    EXPECT_EQ(focused(), "d");
}

}  // namespace

namespace {

// Adds a known start to the opening fixture, so that each row of a table can begin from the same
// three tabs.
class cloning_threads : public opening_threads {
protected:
    // Tabs a, b and c, with b focused and the only one selected.
    void open_three() {
        // Each file is fully loaded before the next is opened, so no pending load can disturb a
        // clone or add to the events.
        for (char const* name : {"a", "b", "c"}) wait_loaded(open(name, 0));
        group().select(1, false, select_focus);
        // Cleared last, so that events holds only what the call under test reports.
        events.clear();
    }
};

TEST_F(cloning_threads, a_clone_goes_where_asked_and_is_selected_with_the_focus) {
    // A group or tab of -1 means the current one, here b, and an insertion of -1 puts the clone
    // right after its source. In the last row tab 2 is c and insertion 1 puts its clone before b,
    // giving a, c, b, c. Adding to the selection keeps b selected, and the focus still goes to the
    // clone.
    struct row {
        int group, tab, insertion;
        bool add_to_selection;
        strings tabs, selected;
        std::string focused;
    } const rows[] = {
        {-1, -1, -1, false, {"a", "b", "b", "c"}, {"b"}, "b"},
        {0, 0, 0, false, {"a", "a", "b", "c"}, {"a"}, "a"},
        {-1, 2, 1, true, {"a", "c", "b", "c"}, {"c", "b"}, "c"},
    };
    for (row const& r : rows) {
        // The label combines tab and insertion: the rows show up as -11, 0 and 21 in a failure
        // message.
        SCOPED_TRACE(r.tab * 10 + r.insertion);
        open_three();
        sheet* copy = window->clone_sheet(r.group, r.tab, r.insertion, r.add_to_selection, false, false);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(tabs(), r.tabs);
        EXPECT_EQ(selected(), r.selected);
        EXPECT_EQ(focused(), r.focused);
        int64_t at = -1;
        // Names cannot tell a clone from its source, as both have the same leaf, so the clone is
        // found by its pointer and the focus is compared by index.
        ASSERT_TRUE(group().index_of(copy, &at));
        EXPECT_EQ(group().tab(at), copy);
        int64_t f = -1;
        EXPECT_TRUE(group().focus_index(false, &f) && f == at) << "the clone has the focus";
        EXPECT_EQ(events, strings{"clone"});
        // Each clone is a view of the same buffer.
        EXPECT_EQ(dynamic_cast<text_sheet*>(copy)->buffer(),
                  dynamic_cast<text_sheet*>(window->find_open_file(path(r.focused.c_str()), 0))->buffer());
        // The clone and then the remaining tabs are closed, so open_three starts the next row with
        // an empty group.
        window->sheet_list()->close_sheet(copy, remove_notify);
        while (group().tab_count() > 0) window->sheet_list()->close_sheet(group().tab(0), remove_notify);
    }
}

TEST_F(cloning_threads, a_tab_that_is_not_there_clones_nothing) {
    open_three();
    // Only group 0 exists and its tabs are 0 to 2, so 3 is the first index past the end. A missing
    // group is refused whether the tab is given or left at -1.
    for (auto [g, t] : {std::pair{1, 0}, {5, -1}, {0, 3}, {0, 99}}) {
        EXPECT_EQ(window->clone_sheet(g, t, -1, false, true, true), nullptr) << g << " " << t;
    }
    EXPECT_EQ(tabs(), (strings{"a", "b", "c"}));
    EXPECT_TRUE(events.empty());
}

TEST_F(cloning_threads, a_text_clone_keeps_the_scroll_position_and_selection_only_when_asked) {
    std::string text;
    // The 400 rows make the text long enough to be scrolled down to 900.
    for (int i = 0; i < 400; ++i) text += "row " + std::to_string(i) + "\n";
    write("long.txt", text);
    auto* source = dynamic_cast<text_sheet*>(open("long.txt", 0));
    wait_loaded(source);
    // The view needs a size from the layout before a scroll position can be checked against its
    // height.
    window->layout_if_needed();
    source->view()->edit_selection() = SelectionSet(SelectionRegion(50, 58));
    source->view()->set_viewport_position(false, 0, 900);
    // Makes sure that the source really is at 900. If the position had been limited to less, the
    // comparisons below would say nothing about copying.
    ASSERT_DOUBLE_EQ(source->view()->viewport_target.y, 900);
    for (bool retain : {true, false}) {
        SCOPED_TRACE(retain);
        // Both retain arguments get the same value, so each round checks the scroll position and
        // the selection together: kept in the first, dropped in the second.
        auto* copy = dynamic_cast<text_sheet*>(window->clone_sheet(-1, 0, -1, false, retain, retain));
        ASSERT_NE(copy, nullptr);
        SelectionSet const& taken = copy->view()->selection();
        bool const same_selection = taken.size() == 1 && taken[0] == SelectionRegion(50, 58);
        EXPECT_EQ(same_selection, retain);
        EXPECT_EQ(copy->view()->viewport_target.y == 900, retain) << copy->view()->viewport_target.y;
        // A copy: moving the clone's carets leaves the source's.
        copy->view()->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        EXPECT_EQ(source->view()->selection()[0], SelectionRegion(50, 58));
        // Closed so that the second round also starts with the source as the only tab.
        window->sheet_list()->close_sheet(copy, remove_notify);
    }
}

TEST_F(cloning_threads, an_html_sheet_is_placed_by_its_flags_and_tells_no_plug_in) {
    // Group 7 does not exist, and the sheet still lands in group 0. With open_add_to_selection the
    // new sheet is selected but b keeps the focus, unlike a clone, which takes it.
    struct row {
        unsigned flags;
        int group;
        strings tabs, selected;
        std::string focused, transient;
    } const rows[] = {
        {0, -1, {"a", "b", "doc", "c"}, {"doc"}, "doc", "-"},
        {open_add_to_selection, 7, {"a", "b", "doc", "c"}, {"b", "doc"}, "b", "-"},
        // The transient sheet is shown instead of the focused tab.
        {open_transient, 0, {"a", "b", "c"}, {"b"}, "-", "doc"},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.flags);
        // Puts the new tab right after b. Without it, the place before c would not be expected.
        window->preferences()->set("open_tabs_after_current", value::make_bool(true));
        open_three();
        sheet* doc = window->new_html_sheet("doc", "<p>text</p>", r.flags, r.group);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->name(), substring("doc"));
        // The new sheet is recognised by its pointer and labelled "doc"; the other sheets are
        // named after their files.
        auto label = [doc](sheet* s) { return s == doc ? std::string("doc") : leaf(s); };
        strings names, chosen;
        for (SP<sheet> const& s : group().tabs()) names.push_back(label(s.get()));
        for (uint32_t i : group().selection().indices()) chosen.push_back(label(group().tab(i)));
        EXPECT_EQ(names, r.tabs);
        EXPECT_EQ(chosen, r.selected);
        int64_t f = -1;
        EXPECT_EQ(group().focus_index(false, &f) ? label(group().tab(f)) : "-", r.focused);
        EXPECT_EQ(group().transient_sheet() ? label(group().transient_sheet()) : "-", r.transient);
        EXPECT_TRUE(events.empty());
        // The loop below closes only tabs, so the transient sheet has to be cleared separately or
        // it would still be there for the next row.
        if (group().transient_sheet()) group().clear_transient_sheet(false, false);
        while (group().tab_count() > 0) window->sheet_list()->close_sheet(group().tab(0), remove_notify);
    }
}

}  // namespace
