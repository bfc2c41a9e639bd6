// The quick panel over a pane: its completion is called exactly once, with
// the entry on Return and with -1 on Escape ("hide_overlay"), focus loss,
// another overlay taking its place, being prepared again, and the overlay
// going; an empty list shows without error; a panel that stays open on
// focus loss does.

#include "app/quick_panel/quick_panel_overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/window/sheets/sheet_list_group.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/app/quick_panel/filter_window_parts.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

using strings = std::vector<std::string>;
using filter_window_testing::recording_handler;
using filter_window_testing::source_of;

class quick_panel_overlay_threads : public overlay_testing::overlay_window_fixture {
protected:
    void SetUp() override {
        overlay_window_fixture::SetUp();
        // When the base skips the test the window may not exist, so nothing below may run; panel
        // then stays null, which TearDown checks.
        if (IsSkipped()) return;
        sheet = SP<sheets_test::fake_sheet>(new sheets_test::fake_sheet("a", "/d/a"));
        window->sheet_list()->insert_sheet(sheet, 0, true, -1);
        drain();
        panel = find<quick_panel_overlay>("quick_panel");
        ASSERT_NE(panel, nullptr);
    }

    // The window outlives the logs: a panel still prepared ends first.
    void TearDown() override {
        if (panel) window->pane(0)->hide_overlay();
        // hide() also ends a panel that was prepared but not shown. Its completion writes into
        // members of this class, which are destroyed before those of the base.
        if (panel) panel->hide();
    }

    // The completion writes into `into`, or into `calls`.
    void prepare(std::vector<std::string> const& items, int flags = 0, std::vector<int>* into = nullptr) {
        // The completion copies this pointer, so a later prepare() with another list does not
        // redirect an earlier completion.
        std::vector<int>* const out = into ? into : &calls;
        panel->prepare(std::make_unique<recording_handler>(&handler_log), source_of(items), nullptr, text.get(), -1,
                       flags, [out](int entry, input_event const&) { out->push_back(entry); }, "pick one", nullptr);
    }
    bool show() { return window->show_overlay("quick_panel", value()); }
    bool shown() { return window->pane(0)->shown_overlay() == panel; }

    SP<sheets_test::fake_sheet> sheet;
    quick_panel_overlay* panel = nullptr;
    strings handler_log;
    std::vector<int> calls;
    std::vector<int> replacing_calls;
};

TEST_F(quick_panel_overlay_threads, return_reports_the_entry_once_and_hides) {
    prepare({"alpha", "beta", "gamma"});
    ASSERT_TRUE(show());
    ASSERT_TRUE(shown());
    EXPECT_TRUE(panel->list()->input()->is_in_focus_chain());
    // Typing "gam" leaves gamma as the matching row. The completion must get its index in the
    // source, 2, and not its row in the filtered list, 0.
    panel->list()->input()->current_view()->buffer->insert(0, U"gam", true, true);
    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key.pressed = 1;
    enter.data.key.key = key_codes::enter;
    ASSERT_TRUE(panel->list()->pre_handle_input(enter));
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_FALSE(window->pane(0)->overlay_shown());
    // Hiding drops the list as well, so code that runs after the panel closes finds null here.
    EXPECT_EQ(panel->list(), nullptr);
}

// Runs the closings on one panel in turn. Comparing with a vector of a single -1 checks the value
// and the number of calls together.
TEST_F(quick_panel_overlay_threads, every_way_of_closing_without_a_choice_reports_minus_one_once) {
    struct closing {
        char const* how;
        std::function<void()> close;
    } const cases[] = {
        {"escape", [this] { window->pane(0)->run_command(substring("hide_overlay"), value(), nullptr); }},
        {"focus lost", [this] { sheet->container_control()->focus(nullptr); }},
        {"replaced by the palette", [this] { window->show_overlay("command_palette", value()); }},
        {"prepared again", [this] { prepare({"other"}, 0, &replacing_calls); }},
    };
    for (closing const& c : cases) {
        calls.clear();
        prepare({"alpha", "beta"});
        ASSERT_TRUE(show()) << c.how;
        // The last case leaves a second preparation behind, whose completion writes into
        // replacing_calls, so calls still shows just the end of the first.
        c.close();
        EXPECT_EQ(calls, std::vector<int>{-1}) << c.how;
        // Whatever follows finds no completion left.
        window->pane(0)->hide_overlay();
        EXPECT_EQ(calls, std::vector<int>{-1}) << c.how;
    }
}

TEST_F(quick_panel_overlay_threads, the_overlay_going_reports_minus_one_once) {
    SP<quick_panel_overlay> own(new quick_panel_overlay);
    own->prepare(nullptr, source_of({"x"}), nullptr, text.get(), 0, 0,
                 [this](int entry, input_event const&) { calls.push_back(entry); }, "", nullptr);
    // This was the one reference, so the panel is destroyed here without having been shown, and
    // its destruction has to report.
    own = nullptr;
    EXPECT_EQ(calls, std::vector<int>{-1});
}

TEST_F(quick_panel_overlay_threads, a_panel_kept_open_on_focus_loss_stays) {
    prepare({"alpha"}, quick_panel_overlay::keep_open_on_focus_loss);
    ASSERT_TRUE(show());
    // The same focus change closes the panel in the test of the closings, where the flag is not
    // set.
    sheet->container_control()->focus(nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(shown());
    // Shown again it takes the focus back.
    ASSERT_TRUE(show());
    EXPECT_TRUE(panel->list()->input()->is_in_focus_chain());
}

TEST_F(quick_panel_overlay_threads, an_empty_list_shows_without_error_and_sizes_itself) {
    panel->prepare(nullptr, source_of({}), nullptr, text.get(), -1, 0,
                   [this](int entry, input_event const&) { calls.push_back(entry); }, "", "overlay_control kind_info");
    ASSERT_TRUE(show());
    EXPECT_EQ(panel->list()->source()->row_count(), 0);
    // The bound checked below comes from the width: four fifths of 1000 is 800. It is not taken
    // from the second argument, which has the same value. The height must be above zero even with
    // no rows to show.
    size_constraints_answer const size = panel->size_constraints(1000, 800);
    EXPECT_LE(size.preferred.x, 800) << "at most four fifths of the width";
    EXPECT_GT(size.preferred.y, 0);
    // Showing an empty list does not end the panel: the completion is still pending until TearDown
    // hides it.
    EXPECT_TRUE(calls.empty());
}

}  // namespace
