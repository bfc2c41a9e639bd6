// How the window follows its sheets: what a pane shows while the selection
// loads, how many sheets a pane shows, the empty sheet an emptied group
// gets, and closing a window whose last tab went.

#include <gtest/gtest.h>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"
#include "tests/app/window/window_fixture.h"

namespace {

using sheets_test::fake_sheet;

// A sheet whose load ends when the test says.
class loading_sheet : public fake_sheet {
public:
    using fake_sheet::fake_sheet;
    // Reads the flag directly, so the sheet counts as loading from its construction until finish
    // clears it.
    bool is_loading() override { return loading; }
    void add_on_loaded(control* owner, function<void()> f) override { waiting.push_back({owner, std::move(f)}); }
    void remove_on_loaded(control* owner) override {
        // Drops all callbacks of that owner, so a waiter can withdraw without knowing how many it
        // added.
        std::erase_if(waiting, [owner](auto const& w) { return w.first == owner; });
    }
    // Ends the load by hand. The flag falls first, so a callback that asks is_loading gets false.
    // The list is moved out before the loop, so a callback may add or remove waiters without
    // disturbing the iteration.
    void finish() {
        loading = false;
        auto ready = std::move(waiting);
        for (auto& [owner, f] : ready) f();
    }

    bool loading = true;
    std::vector<std::pair<control*, function<void()>>> waiting;
};

// The test's own clock in milliseconds. It lives outside the fixture because the queue reads it
// through the plain function below, which has no object to reach a member through.
int64_t stepped_now = 0;
int64_t stepped_clock() { return stepped_now; }

class sheet_events_threads : public window_test::made_window_fixture {
protected:
    // Dereferences the group unchecked, so a test must have made group g first; index 0 is there
    // from the start.
    sheet_list::group& group(int g = 0) { return *window->sheet_list()->group_at(g); }
    // Puts a new fake sheet into group g and returns the owning pointer, which keeps the sheet
    // usable after the window lets go of it. A sheet added this way comes on show, as the first
    // assertion in the loading fixture relies on.
    SP<fake_sheet> add(char const* name, int g = 0) {
        SP<fake_sheet> s(new fake_sheet(name, std::string("/d/") + name));
        window->sheet_list()->insert_sheet(s, g, true, -1);
        return s;
    }
    // Gives the pane's controls as raw pointers in their order, so an expectation compares
    // identity and order at once.
    std::vector<control*> shown(int g = 0) {
        std::vector<control*> out;
        for (SP<control> const& c : window->pane(g)->shown()) out.push_back(c.get());
        return out;
    }
};

// Starts each test with a finished sheet on show and a loading one just selected. Time moves only
// through step, so a test can stand exactly on either side of the limit.
class loading_waits_threads : public sheet_events_threads {
protected:
    void SetUp() override {
        sheet_events_threads::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop itself
        // before it touches a window that may not be there.
        if (IsSkipped()) return;
        first = add("first");
        // Fixes what the pane showed before the slow sheet came; without it the later checks that
        // the old content stays would prove nothing.
        ASSERT_EQ(shown(), std::vector<control*>{first->container_control()});
        stepped_now = 1000;
        // The stepped clock has to be in place before the slow sheet is inserted, so that the wait
        // is measured from 1000 and falls due at 1150.
        px_main_work_queue().set_clock(stepped_clock);
        slow = new loading_sheet("slow", "/d/slow");
        window->sheet_list()->insert_sheet(slow, 0, true, -1);
    }
    void TearDown() override {
        // Runs what is due by the stepped clock before real time comes back. The queue is shared
        // by the whole process, so leaving the stepped clock in it would freeze time for later
        // tests.
        run_due_items(&px_main_work_queue());
        px_main_work_queue().set_clock(time_now_milliseconds);
    }
    // Moves the clock first and runs the queue second, so an item due exactly at the new time runs
    // in this step.
    void step(int64_t ms) {
        stepped_now += ms;
        run_due_items(&px_main_work_queue());
    }

    SP<fake_sheet> first;
    SP<loading_sheet> slow;
};

TEST_F(loading_waits_threads, a_loading_selection_waits_at_most_150_ms) {
    EXPECT_EQ(shown(), std::vector<control*>{first->container_control()});
    // The clock reads 1149, one short of the limit, so the old sheet is still shown. The next step
    // reaches 1150 and the loading sheet is shown although its load has not ended.
    step(149);
    EXPECT_EQ(shown(), std::vector<control*>{first->container_control()});
    step(1);
    EXPECT_EQ(shown(), std::vector<control*>{slow->container_control()});
    // The wait let go of the load it no longer needs.
    EXPECT_TRUE(slow->waiting.empty());
}

TEST_F(loading_waits_threads, a_load_that_ends_first_shows_the_selection_at_once) {
    step(100);
    EXPECT_EQ(shown(), std::vector<control*>{first->container_control()});
    // At 1100 the wait has 50 ms left. The load's end runs the waiting callback directly, so the
    // pane has changed by the next line with no step of the queue between.
    slow->finish();
    EXPECT_EQ(shown(), std::vector<control*>{slow->container_control()});
    // Reaches 1150, when the wait would have ended, and checks that the old limit changes nothing
    // now.
    step(50);
    EXPECT_EQ(shown(), std::vector<control*>{slow->container_control()});
}

TEST_F(loading_waits_threads, a_selection_that_changed_meanwhile_is_not_shown) {
    int64_t i = -1;
    ASSERT_TRUE(group().index_of(first.get(), &i));
    // Goes back to the first sheet while the slow one still loads. At 1150 the pane must go by the
    // present selection, not by the one the wait began for.
    group().select(i, false, select_focus);
    step(150);
    EXPECT_EQ(shown(), std::vector<control*>{first->container_control()});
}

TEST_F(sheet_events_threads, ten_selected_sheets_show_the_first_eight) {
    std::vector<SP<fake_sheet>> made;
    std::vector<int64_t> all;
    for (int i = 0; i < 10; ++i) {
        made.push_back(add(("s" + std::to_string(i)).c_str()));
        all.push_back(i);
    }
    // Selects indices 0 to 9 in one call. The pane takes the first eight in index order and leaves
    // out s8 and s9, though they stay selected.
    group().select_indices(all, 0);
    std::vector<control*> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(made[size_t(i)]->container_control());
    EXPECT_EQ(shown(), expected);
}

TEST_F(sheet_events_threads, an_emptied_group_gets_an_empty_transient_sheet_focused_only_when_active) {
    ASSERT_TRUE(window->sheet_list()->set_group_count(2));
    SP<fake_sheet> other = add("other", 1);
    ASSERT_NE(window->pane(1), nullptr);
    EXPECT_EQ(shown(1), std::vector<control*>{other->container_control()});
    // Makes group 0 active, so that closing the only sheet of group 1 empties a group that does
    // not have the focus.
    window->sheet_list()->set_active_group(0);
    drain();
    window->sheet_list()->close_sheet(other.get(), remove_notify);
    drain();
    // The cast gives null both when there is no transient sheet and when it is of another kind, so
    // one assertion covers both.
    auto* filler = dynamic_cast<text_sheet*>(group(1).transient_sheet());
    ASSERT_NE(filler, nullptr);
    EXPECT_TRUE(filler->file_name().empty());
    EXPECT_EQ(window->active_group(), 0);
    // The focus stayed in the active group's pane.
    EXPECT_EQ(window->pane_grid()->focused_child(), window->pane(0));

    // The same steps in the active group: it gets its empty text sheet too, and stays the active
    // one.
    SP<fake_sheet> here = add("here", 0);
    drain();
    window->sheet_list()->close_sheet(here.get(), remove_notify);
    drain();
    EXPECT_NE(dynamic_cast<text_sheet*>(group(0).transient_sheet()), nullptr);
    EXPECT_EQ(window->active_group(), 0);
}

// One row of the close test: the setting, what happens around the closing, and whether the window
// is expected to close.
struct empty_close_case {
    char const* name;
    bool setting;
    bool project_meanwhile;
    bool loading_session;
    bool closes;
};

class close_when_empty_threads : public sheet_events_threads,
                                 public ::testing::WithParamInterface<empty_close_case> {};

TEST_P(close_when_empty_threads, the_last_tab_closes_the_window_as_the_setting_says) {
    empty_close_case const& c = GetParam();
    preferences->set("close_windows_when_empty", value::make_bool(c.setting));
    SP<fake_sheet> last = add("last");
    drain();
    // Forgets what setting up the sheet logged, so that a "close window" found below comes from
    // this closing.
    events.clear();
    window->set_loading_session(c.loading_session);
    window->sheet_list()->close_sheet(last.get(), remove_notify);
    // The session flag is up only during close_sheet and down again before the queue runs. The
    // "while_loading" row still expects an open window, so the flag has to count at the moment of
    // closing.
    window->set_loading_session(false);
    // The project changes after the close but before the queue runs. The "another_project" row
    // expects no closing, so the window must look again at its state when the queued work comes
    // round.
    if (c.project_meanwhile) window->set_project_path("/d/other.corvane-project");
    drain();
    bool const closed = std::find(events.begin(), events.end(), "close window") != events.end();
    EXPECT_EQ(closed, c.closes);
}

// The names become the suffixes of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, close_when_empty_threads,
                         ::testing::Values(empty_close_case{"on", true, false, false, true},
                                           empty_close_case{"off", false, false, false, false},
                                           empty_close_case{"another_project", true, true, false, false},
                                           empty_close_case{"while_loading", true, false, true, false}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(sheet_events_threads, dropping_the_last_groups_transient_sheet_keeps_the_window) {
    preferences->set("close_windows_when_empty", value::make_bool(true));
    ASSERT_NE(group().transient_sheet(), nullptr);
    events.clear();
    // Empties the group without closing a tab. Even with the setting on, that must not count as
    // the last tab going.
    group().clear_transient_sheet(true, true);
    drain();
    EXPECT_EQ(std::find(events.begin(), events.end(), "close window"), events.end());
}

}  // namespace

namespace {

TEST_F(sheet_events_threads, a_sheet_dragged_out_goes_into_a_new_window) {
    SP<text_sheet> dragged = window->make_text_sheet();
    dragged->new_file("Packages/Text/Plain text.tmLanguage");
    // With list.make not set there is no window to move to, so the drag reports false. The same
    // call succeeds below once list.make gives one.
    EXPECT_FALSE(window->drag_sheet_to_new_window(dragged.get(), 500, 400));

    list.make = [this] {
        others.push_back(new_window());
        return others.back().get();
    };
    events.clear();
    ASSERT_TRUE(window->drag_sheet_to_new_window(dragged.get(), 500, 400));
    ASSERT_EQ(others.size(), 1u);
    // Compares pointers: the sheet itself moves to the new window, not a copy of it.
    EXPECT_EQ(others[0]->sheet_list()->group_at(0)->current_sheet(), dragged.get());
    EXPECT_NE(std::find(events.begin(), events.end(), "post_move"), events.end());
}

}  // namespace

namespace {

// What the sheet's completion list learns chosen rows into.
selection_history_store const* learns_into(text_sheet* s) {
    // Follows the chain from the sheet's present control, so it has to be called again after a
    // load has replaced that control.
    return s->text_control()->completion().handler.history_store();
}

TEST_F(sheet_events_threads, every_text_sheet_learns_completions_into_the_window_it_is_in) {
    // The address inside this window's memory, against which the sheets' pointers are compared for
    // identity.
    selection_history_store const* const own = &window->auto_complete_memory().selected_items;
    text_sheet* opened = open_text("a.txt", "alpha\n");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(learns_into(opened), own);
    // A later load replaces the control, which learns into the same memory.
    opened->load_file(write("b.txt", "beta\n"), text_encoding());
    ASSERT_TRUE(run_until(&px_main_work_queue(), [opened] { return !opened->is_loading(); }));
    EXPECT_EQ(learns_into(opened), own);
    auto* clone = dynamic_cast<text_sheet*>(window->clone_sheet(-1, -1, -1, false, false, false));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(learns_into(clone), own);

    // A sheet the window made and a drag took out of its group moves on.
    SP<text_sheet> dragged = window->make_text_sheet();
    dragged->new_file("Packages/Text/Plain text.tmLanguage");
    EXPECT_EQ(learns_into(dragged.get()), own);
    list.make = [this] {
        others.push_back(new_window());
        return others.back().get();
    };
    ASSERT_TRUE(window->drag_sheet_to_new_window(dragged.get(), 500, 400));
    ASSERT_EQ(others.size(), 1u);
    // The pointer follows the sheet into the new window's memory; one left at the old window's
    // would dangle once that window is gone.
    EXPECT_EQ(learns_into(dragged.get()), &others[0]->auto_complete_memory().selected_items);

    // Keeps the opened sheet alive through clear, since the window's list may hold the last other
    // reference and the line after it still uses the raw pointer.
    SP<text_sheet> const kept(opened);
    window->sheet_list()->clear();
    EXPECT_EQ(learns_into(opened), nullptr) << "a sheet outside every window keeps no pointer into one";
}

}  // namespace
