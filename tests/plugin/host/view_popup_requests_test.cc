// A plug-in's HTML popup over a text sheet's view in an editor window,
// through the editor's dispatcher: shown at the caret, its content
// replaced, hidden with its hide callback, its links calling the plug-in;
// views outside an editor window answer the defaults.

#include "plugin/host/view_popup_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "html/popup/html_popup_window.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using strings = std::vector<std::string>;
using object_id = plugin_api::object_id;

// Each test gets its own plug-in runner, a title bar around the editor window and a fake native
// window holding that bar. Requests go in through ask. What comes back is read from the runner's
// recorded events, and the popup itself is inspected through the view's control.
class view_popup_requests_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the window is touched.
        if (IsSkipped()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(1).online = 1;
        // As the program holds it: the window under its title bar.
        bar = SP<title_bar_control>(new title_bar_control(window.get()));
        // The bar is attached first, then given its frame, and only then laid out, so the layout
        // has a size of 800 by 600 to work with.
        native.attach_root(bar.get());
        bar->set_frame({0, 0, 800, 600});
        bar->layout_if_needed();
    }
    void TearDown() override {
        // Pending work is run before the base class starts its teardown.
        drain();
        plugin_window_fixture::TearDown();
    }
    // The callback calls and releases, as "id argument".
    strings events() {
        // Keeps three kinds of event in the order they were recorded: 67 for a followed link, 64
        // for a hidden popup and 47 for a released callback. A link to go:there on callback 81
        // reads "67 81 go:there".
        strings result;
        for (auto const& e : ask.runners.events(1))
            if (e.id == 47 || e.id == 64 || e.id == 67) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // Null stands for an unknown view, for no current popup and for a popup of another class
    // alike, so a caller has to assert the result before using it.
    html_popup_window* shown(uint32_t view) {
        tandril_text_control* control = plugin_views().control_of(view);
        return control ? dynamic_cast<html_popup_window*>(control->popups().current()) : nullptr;
    }

    // Members are destroyed in reverse order: the native window goes before the bar it was given
    // as a plain pointer, and the runners go last.
    host_testing::runner_answers ask;
    SP<title_bar_control> bar;
    fake_window native;
};

TEST_F(view_popup_requests_threads, a_popup_shows_at_the_caret_changes_content_and_hides_with_its_callback) {
    text_sheet* sheet = open_text("a.txt", "one two three\n");
    ASSERT_TRUE(sheet);
    uint32_t const view = api_window_active_view(id);
    ASSERT_NE(view, 0u);
    // Offsets 4 to 7 cover "two", so the popup, asked for at location -1, has a caret away from
    // the start of the text.
    sheet->view()->edit_selection() = SelectionSet(SelectionRegion(4, 7));
    bar->layout_if_needed();
    drain();
    EXPECT_FALSE(ask.answer<192>(view));
    // The arguments after the view are the location, the HTML, the flags, the two size limits,
    // then the link callback 81 and the hide callback 82.
    EXPECT_EQ(ask.answer<190>(view, int64_t(-1), std::string("<b>first</b>"), uint32_t(2), int32_t(320),
                              int32_t(240), object_id(81), object_id(82)),
              0);
    drain();
    html_popup_window* popup = shown(view);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(ask.answer<192>(view));
    tandril_text_control* control = plugin_views().control_of(view);
    EXPECT_EQ(control->popups().flags(), plugin_popup_flags(2));
    EXPECT_FALSE(control->popups().flags() & popup_exclusive_with_completions) << "flag 2 keeps completions";
    EXPECT_NE(popup->content()->stylesheet().css.find(" body { margin: 0 4 2 4 }"), std::string::npos);

    ASSERT_TRUE(popup->content()->on_navigate);
    // Calling the handler directly takes the place of a click; the link's target must reach
    // callback 81 unchanged.
    popup->content()->on_navigate(substring("go:there"));
    EXPECT_EQ(ask.answer<191>(view, std::string("<i>second</i>")), 0);
    EXPECT_EQ(shown(view), popup) << "the same popup takes the new content";
    EXPECT_EQ(ask.answer<193>(view), 0);
    EXPECT_FALSE(ask.answer<192>(view));
    // The hidden popup lets its callbacks go once it is closed.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= 4; }))
        << testing::PrintToString(events());
    strings got = events();
    // The link was followed before the popup was hidden, so its call comes first. Four events are
    // due: one link call, one hide call and one release for each callback.
    EXPECT_EQ(got[0], "67 81 go:there");
    // The hide callback must be called before it is released. If the call were missing, find would
    // return end, which is not less than anything in the list, and the check would fail.
    EXPECT_LT(std::find(got.begin(), got.end(), "64 82"), std::find(got.begin(), got.end(), "47 82"));
    // The order in which 81 and 82 are released is not part of the rule, so the list is sorted
    // before the whole of it is compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (strings{"47 81", "47 82", "64 82", "67 81 go:there"}));
}

TEST_F(view_popup_requests_threads, the_flags_reach_the_control_as_their_hiding_rules) {
    struct flags_case {
        uint32_t request;
        uint32_t control;
    } const cases[] = {
        {0, popup_hide_on_focus_lost | popup_hide_on_selection_change | popup_exclusive_with_completions},
        {4 | 8 | 16, popup_hide_on_focus_lost | popup_hide_on_any_motion | popup_exclusive_with_completions},
        {8 | 2, popup_hide_on_focus_lost | popup_hide_on_selection_change | popup_hide_on_moving_away},
        {32 | 16 | 2, popup_hide_on_focus_lost | popup_hide_on_typing},
    };
    // Losing the focus hides the popup in all four rows. Completions are excluded only in the rows
    // without 2. In 4 | 8 | 16 the any-motion rule stands alone, with neither the moving-away nor
    // the typing rule beside it.
    for (flags_case const& c : cases) EXPECT_EQ(plugin_popup_flags(c.request), c.control) << c.request;
}

TEST_F(view_popup_requests_threads, a_view_outside_an_editor_window_shows_nothing) {
    host_testing::registered_view_rig rig("text");
    // Callback 91 is released without having been called, since no popup took it, and object 0
    // produces no release at all. That leaves "47 91" as the only event.
    EXPECT_EQ(ask.answer<190>(rig.id, int64_t(0), std::string("x"), uint32_t(0), int32_t(100), int32_t(100),
                              object_id(91), object_id(0)),
              0);
    EXPECT_FALSE(ask.answer<192>(rig.id));
    EXPECT_FALSE(ask.answer<195>(rig.id));
    EXPECT_EQ(ask.answer<196>(rig.id), 0);
    EXPECT_FALSE(ask.answer<192>(uint32_t(424242)));
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !events().empty(); }));
    EXPECT_EQ(events(), strings{"47 91"});
}

}  // namespace
