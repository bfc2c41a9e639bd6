/*
 * Drives a sheet_list and its groups with fake sheets while a recorder writes each notification
 * down as a line of text. The fixture makes the list, sets its group count and attaches the
 * recorder. A test changes the groups, takes the recorded lines, which empties the recorder, and
 * compares them along with tab order, selection, suffixes or highlight. Each fixture test ends
 * with check(), so a step that gives the right answer but leaves the groups inconsistent still
 * fails.
 */
#include <gtest/gtest.h>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/open_files_data_source.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/sheets/shorten_paths.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/log_lines.h"

namespace {

using sheets_test::fake_sheet;
using sheets_test::recorder;
using strings = std::vector<std::string>;

struct sheets_fixture : ::testing::Test {
    explicit sheets_fixture(int groups = 1) {
        // The count is set before the recorder joins, so the setup leaves no lines for a test to
        // take.
        list->set_group_count(groups);
        list->add_handler(&heard);
    }
    // heard is declared after list and so is destroyed before it; it has to leave here, while both
    // are alive.
    ~sheets_fixture() override { list->remove_handler(&heard); }

    SP<fake_sheet> make(std::string name, std::string file = {}) {
        return SP<fake_sheet>(new fake_sheet(std::move(name), std::move(file)));
    }
    // Looked up anew on each call, so no test holds on to a group across a change of the group
    // count.
    sheet_list::group& group(int k) { return *list->group_at(k); }
    strings names(int k) {
        strings result;
        for (SP<sheet> const& s : group(k).tabs()) result.push_back(s->name().str());
        return result;
    }
    std::vector<uint32_t> selected(int k) { return group(k).selection().indices(); }
    void check() { EXPECT_EQ(check_sheet_list_invariants(*list), ""); }

    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
    recorder heard;
};

// gtest builds a fixture without arguments, so another group count needs a derived type.
struct three_groups : sheets_fixture {
    three_groups() : sheets_fixture(3) {}
};

// Announcements recorded inside nested batches come once, at the end of the
// outermost, in the order labels, selection, current, focus, reveal.
TEST_F(sheets_fixture, nested_batches_announce_once_at_the_outermost_end) {
    SP<fake_sheet> a = make("a", "/p/x.txt"), b = make("b", "/q/x.txt");
    list->begin_change();
    list->begin_change();
    group(0).insert_sheet(a, true, -1, false);
    group(0).insert_sheet(b, true, -1, false);
    list->end_change();
    // The inner end leaves the outer batch open. Added tabs and stack changes are told at once,
    // batch or not; status, selection, focus and activation wait.
    EXPECT_EQ(heard.take(), (strings{"added a", "stack", "added b", "stack"}));
    list->end_change();
    // Both inserts selected their sheet, yet only the outcome is told: one selection line and one
    // activation, for b.
    EXPECT_EQ(heard.take(), (strings{"status a", "status b", "selection 0", "focus_group 0", "activated b 0"}));
    // The sheets' own names differ. It is the file name x.txt, the same in /p and /q, that gives
    // each its folder as a suffix.
    EXPECT_EQ(a->label_suffix(), substring("p"));
    EXPECT_EQ(b->label_suffix(), substring("q"));
    EXPECT_EQ(group(0).current_index(), 1);
    check();
}

TEST_F(three_groups, an_open_batch_makes_the_group_count_refuse) {
    test_support::log_lines log;
    // The batch is opened on one group only, and that is enough for the whole list to refuse to
    // shrink.
    group(1).begin_change();
    EXPECT_FALSE(list->set_group_count(2));
    EXPECT_TRUE(log.has("error: failed to setup groups, as they are in an inconsistent state"));
    EXPECT_EQ(list->group_count(), 3);
    // Asking for the count the list already has succeeds even while the batch is open.
    EXPECT_TRUE(list->set_group_count(3));
    group(1).end_change();
    EXPECT_TRUE(list->set_group_count(2));
    // A list keeps at least one group, so zero is refused with no batch open too.
    EXPECT_FALSE(list->set_group_count(0));
    check();
}

TEST_F(three_groups, three_groups_to_one_keep_the_active_groups_selection) {
    SP<fake_sheet> a = make("a"), b = make("b"), c = make("c"), d = make("d"), e = make("e"), f = make("f");
    group(0).insert_sheet(a, true, -1, false);
    group(1).insert_sheet(b, true, -1, false);
    group(1).insert_sheet(c, false, -1, false);
    group(2).insert_sheet(d, true, -1, false);
    // e is an unselected preview tab; d and f are selected, f current.
    group(2).set_preview_sheets({e});
    // Position 2 puts f behind d and e, so group 2 reads d, e, f. Inserting a regular tab must
    // leave e semi-transient, which the next line makes sure of.
    group(2).insert_sheet(f, true, 2, false);
    ASSERT_TRUE(e->is_semi_transient());
    group(2).select(0, false, select_focus);
    group(2).select(2, true, select_focus);
    list->focus_group(2);
    ASSERT_EQ(list->active_group(), 2);
    ASSERT_EQ(group(2).current_index(), 2);
    heard.take();

    EXPECT_TRUE(list->set_group_count(1));
    // The tabs of groups 1 and 2 follow those of group 0 in order, except e, which is closed
    // instead of moved because it is semi-transient. d and f were tabs 0 and 2 of the active
    // group; they land at 3 and 4 and stay selected, while the selections of the other two groups
    // are dropped.
    EXPECT_EQ(names(0), (strings{"a", "b", "c", "d", "f"}));
    EXPECT_EQ(selected(0), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(group(0).current_index(), 4);
    EXPECT_EQ(list->active_group(), 0);
    strings const lines = heard.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "closing e"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "closed e 0"), lines.end());
    EXPECT_EQ(lines.back(), "active_group 0 -1");
    EXPECT_EQ(e->holder(), nullptr);
    check();
}

TEST_F(three_groups, shrinking_with_the_active_group_kept_announces_no_active_change) {
    group(0).insert_sheet(make("a"), true, -1, false);
    group(2).insert_sheet(make("b"), true, -1, false);
    list->focus_group(0);
    heard.take();
    EXPECT_TRUE(list->set_group_count(2));
    // rfind with position 0 matches only at the start of the line, so this tests for a prefix.
    for (std::string const& line : heard.take()) EXPECT_EQ(line.rfind("active_group", 0), std::string::npos) << line;
    // The tab of the removed group 2 goes to the last group that remains, not to the active one.
    EXPECT_EQ(names(1), (strings{"b"}));
    check();
}

// The folders shared at the front are dropped, so /r/a/b/c/f against /r/e/f leaves a/b/c and e. Up
// to three folders are shown whole; with four or more only the first and last stay, so a/b/c/d
// becomes a/…/d. In /a/b/f against /a/f the shared a is kept, because the second path would have
// nothing left to show.
TEST(shorten_paths, cases) {
    struct {
        std::vector<std::string_view> paths;
        strings expected;
    } const cases[] = {
        {{"/a/b/x.txt", "/a/c/x.txt"}, {"b", "c"}},
        {{"/x/a/b/c/d/f.txt", "/y/f.txt"}, {"x/…/d", "y"}},
        {{"/a/b/f", "/a/f"}, {"a/b", "a"}},
        {{"/r/a/b/c/d/f", "/r/e/f"}, {"a/…/d", "e"}},
        {{"/r/a/b/c/f", "/r/e/f"}, {"a/b/c", "e"}},
        {{"/r/a/b/c/d/e/f", "/r/e/f"}, {"a/…/e", "e"}},
        {{"x", "/y/x"}, {"", "y"}},
    };
    for (auto const& c : cases) EXPECT_EQ(shorten_paths(c.paths), c.expected) << c.paths[0];
}

TEST_F(sheets_fixture, label_suffixes_tell_equal_names_apart) {
    SP<fake_sheet> a = make("x.txt", "/a/b/x.txt"), b = make("x.txt", "/a/c/x.txt");
    SP<fake_sheet> c = make("x.txt", "/a/b/x.txt"), d = make("f.txt", "/x/a/b/c/d/f.txt"), e = make("f.txt", "/y/f.txt");
    group(0).insert_sheet(a, true, -1, false);
    group(0).insert_sheet(b, true, -1, false);
    EXPECT_EQ(a->label_suffix(), substring("b"));
    EXPECT_EQ(b->label_suffix(), substring("c"));
    // With b gone, c comes in with the very path of a. No folder can tell these two apart, so
    // neither gets a suffix.
    group(0).remove_tab(1, remove_notify);
    group(0).insert_sheet(c, true, -1, false);
    EXPECT_EQ(a->label_suffix(), substring(""));
    EXPECT_EQ(c->label_suffix(), substring(""));
    group(0).insert_sheet(d, true, -1, false);
    group(0).insert_sheet(e, true, -1, false);
    EXPECT_EQ(d->label_suffix(), substring("x/…/d"));
    EXPECT_EQ(e->label_suffix(), substring("y"));
    check();
}

TEST_F(sheets_fixture, a_transient_sheet_borrowing_a_tab_is_promoted_when_saved) {
    std::vector<SP<fake_sheet>> tabs;
    for (char const* n : {"t0", "t1", "t2", "t3", "t4"}) {
        tabs.push_back(make(n));
        group(0).insert_sheet(tabs.back(), true, -1, false);
    }
    group(0).select(1, false, select_focus);
    // The sheet is already tab 3, so the transient sheet points at that tab instead of standing
    // beside the tabs, and tab 3 takes the selection from tab 1.
    group(0).set_transient_sheet(tabs[3], true);
    EXPECT_EQ(group(0).transient_index(), 3);
    EXPECT_TRUE(group(0).is_selected(3));
    EXPECT_FALSE(group(0).is_selected(1));
    // An edit alone leaves the sheet transient; it is the save that promotes it. The tab then
    // keeps its place and stays the selected one.
    tabs[3]->edit();
    EXPECT_EQ(group(0).transient_sheet(), tabs[3].get());
    tabs[3]->saved();
    EXPECT_EQ(group(0).transient_sheet(), nullptr);
    EXPECT_EQ(selected(0), (std::vector<uint32_t>{3}));
    EXPECT_EQ(group(0).current_index(), 3);
    check();
}

TEST_F(sheets_fixture, a_transient_sheet_that_is_no_tab_hides_the_selection_until_dropped) {
    SP<fake_sheet> a = make("a"), b = make("b"), t = make("t");
    group(0).insert_sheet(a, true, -1, false);
    group(0).insert_sheet(b, true, -1, false);
    heard.take();
    // t is in no group's tabs. While it shows, is_selected(1) is false, but b's selection is kept
    // underneath and returns once t is closed.
    list->set_transient_sheet(t, 0, true);
    EXPECT_FALSE(group(0).is_selected(1));
    EXPECT_EQ(heard.take(), (strings{"added t", "selection 0"}));
    EXPECT_TRUE(list->close_sheet(t.get(), remove_notify));
    strings const lines = heard.take();
    // Only the first two lines and the last are pinned down; what comes between them is left open.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "closing t");
    EXPECT_EQ(lines[1], "removed t");
    EXPECT_EQ(lines.back(), "closed t 1");
    EXPECT_TRUE(group(0).is_selected(1));
    EXPECT_FALSE(list->select_sheet(t.get(), false));
    check();
}

TEST_F(sheets_fixture, the_last_selected_tab_stays_selected) {
    group(0).insert_sheet(make("a"), true, -1, false);
    group(0).insert_sheet(make("b"), true, -1, false);
    // Selecting with true toggles a tab. Taking tab 1 out would leave nothing selected, so it
    // stays.
    group(0).select(1, true, select_focus);
    EXPECT_EQ(selected(0), (std::vector<uint32_t>{1}));
    group(0).select(0, true, 0);
    EXPECT_FALSE(group(0).cycle_stack(1, select_focus));
    check();
}

TEST_F(sheets_fixture, bad_indices_and_foreign_sheets_change_nothing) {
    SP<fake_sheet> a = make("a"), stranger = make("s");
    group(0).insert_sheet(a, true, -1, false);
    heard.take();
    // One tab exists, so 1 is the first index past the end; the others lie below zero and far
    // beyond. The same values serve as group indices further down, where 1 is past the single
    // group.
    for (int64_t bad : {-5, -1, 1, 99}) {
        group(0).select(bad, false, select_focus);
        group(0).select_range(bad, true, 0);
        group(0).remove_tab(bad, remove_notify);
        group(0).make_regular(bad);
        EXPECT_EQ(list->sheet_at(0, bad), nullptr);
        EXPECT_EQ(list->sheet_at(int32_t(bad), 0), nullptr);
    }
    EXPECT_FALSE(list->close_sheet(stranger.get(), remove_notify));
    EXPECT_FALSE(list->select_sheet(stranger.get(), false));
    list->promote_transient_sheet(stranger.get());
    EXPECT_EQ(list->find_duplicate_near_focus(stranger.get()), nullptr);
    // a is a tab already, so a second insert answers -1 and does not move it.
    EXPECT_EQ(group(0).insert_sheet(a, true, -1, false), -1);
    EXPECT_EQ(heard.take(), strings{});
    check();
}

// A listener removed while it is being told hears nothing more of the event;
// one added meanwhile hears only later ones.
TEST_F(sheets_fixture, listeners_change_inside_a_notification) {
    struct self_removing : recorder {
        void on_sheet_added(sheet* s) override {
            recorder::on_sheet_added(s);
            // Both changes happen while the list is telling its handlers about this very event.
            owner->remove_handler(this);
            owner->add_handler(late);
        }
        sheet_list* owner = nullptr;
        recorder* late = nullptr;
    } first;
    recorder late;
    first.owner = list.get();
    first.late = &late;
    // heard is taken out and put back behind first. That way the test also shows that a handler
    // leaving mid-event does not make the list skip the next one.
    list->remove_handler(&heard);
    list->add_handler(&first);
    list->add_handler(&heard);
    group(0).insert_sheet(make("a"), true, -1, false);
    EXPECT_EQ(first.take(), (strings{"added a"}));
    strings const later = late.take();
    ASSERT_FALSE(later.empty());
    // late must have heard something of the same insert, but not the event during which it was
    // added.
    EXPECT_EQ(std::find(later.begin(), later.end(), "added a"), later.end());
    EXPECT_EQ(heard.take().front(), "added a");
    // late is a local and has to leave before it goes out of scope; first has already removed
    // itself.
    list->remove_handler(&late);
    check();
}

TEST_F(sheets_fixture, the_open_files_model_follows_the_listed_tabs) {
    SP<fake_sheet> a = make("a"), b = make("b"), c = make("c");
    group(0).insert_sheet(a, true, -1, false);
    // b and c become tabs 1 and 2 but are not listed, so the open files still have the one row for
    // a.
    list->set_preview_sheets({b, c}, 0);
    EXPECT_EQ(names(0), (strings{"a", "b", "c"}));
    EXPECT_EQ(list->open_files()->rows(0).size(), 1u);
    check();
    // Making tab 2 regular lists it. c is then row 1 although its tab index is 2: rows count
    // listed tabs only.
    group(0).make_regular(2);
    EXPECT_EQ(list->open_files()->rows(0).size(), 2u);
    EXPECT_EQ(list->open_files()->rows(0)[1].get(), c.get());
    check();
    list->set_group_count(2);
    EXPECT_EQ(list->open_files()->group_count(), 2);
    check();
}

}  // namespace

namespace {

bool highlighted(sheet* s) { return s->content_control()->attributes() & attr_highlighted; }

TEST_F(three_groups, the_current_sheet_of_the_active_group_is_highlighted) {
    SP<fake_sheet> a = make("a"), b = make("b"), c = make("c"), t = make("t");
    group(0).insert_sheet(a, true, -1, false);
    EXPECT_EQ(group(0).focus_index_raw(), 0);
    EXPECT_EQ(group(0).current_index(), 0);
    EXPECT_TRUE(highlighted(a.get())) << "inserted with select into the empty active group";
    group(0).insert_sheet(b, true, -1, false);
    EXPECT_FALSE(highlighted(a.get()));
    EXPECT_TRUE(highlighted(b.get()));
    // Inserting with select makes group 1 active, so b loses the highlight although it is still
    // the current sheet of group 0.
    group(1).insert_sheet(c, true, -1, false);
    EXPECT_EQ(list->active_group(), 1) << "focusing a tab makes its group active";
    EXPECT_FALSE(highlighted(b.get()));
    EXPECT_TRUE(highlighted(c.get()));
    // The transient sheet takes the highlight over from c, the current tab, and clearing it gives
    // the highlight back.
    list->set_transient_sheet(t, 1, true);
    list->focus_group(1);
    EXPECT_TRUE(highlighted(t.get()));
    group(1).clear_transient_sheet(true, true);
    EXPECT_TRUE(highlighted(c.get()));
    // The answer tells whether anything changed, so the same call gives true once and then false.
    EXPECT_TRUE(group(1).set_highlight(-2, false));
    EXPECT_FALSE(group(1).set_highlight(-2, false)) << "nothing left to change";
    EXPECT_FALSE(group(2).set_highlight(0, true)) << "no such tab";
    check();
}

}  // namespace
