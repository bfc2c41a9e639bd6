// Output panels a plug-in makes, finds and destroys through the editor's
// dispatcher: the view ids of their text controls, the input line exactly
// while a callback listens (its lines reach the plug-in as event 67, and a
// replaced callback is let go with 47), and the panel list without the
// unlisted ones.

#include "plugin/host/window_output_panel_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/panels/output_panel.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tests/plugin/host/plugin_window_fixture.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using strings = std::vector<std::string>;
using ids = std::pair<uint32_t, uint32_t>;
using object_id = plugin_api::object_id;

// The base fixture supplies the window and its id. Requests go out through ask, and what the
// callbacks hear is read back from runner 1, so a test can compare the reply, the window's own
// panel and the events.
class window_output_panel_requests_threads : public host_testing::plugin_window_fixture {
protected:
    void SetUp() override {
        plugin_window_fixture::SetUp();
        // A skip in the base's SetUp returns from that function alone, so it has to be checked
        // again before the rest is set up.
        if (IsSkipped()) return;
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(1).online = 1;
    }
    void TearDown() override {
        // Work still queued by the test runs before the base takes its fixture down.
        drain();
        plugin_window_fixture::TearDown();
    }
    // Keeps the order of arrival and drops other events. An entered line reads "67 31 first é",
    // where the argument already holds the callback's id and the text; a release reads "47 31".
    strings events() {
        strings result;
        for (auto const& e : ask.runners.events(1))
            if (e.id == 47 || e.id == 67) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // Answers the view ids of the output control and of the input line. An on_input of 0 means no
    // callback, and then the second id is 0.
    ids create(std::string const& name, bool unlisted, object_id on_input) {
        return ask.answer<256>(id, name, unlisted, on_input);
    }
    // The window keeps the panel under "output." plus the name, while the create, find and destroy
    // requests take the bare name. The result is null when no such output panel exists.
    output_panel* panel(std::string const& name) {
        return dynamic_cast<output_panel*>(window->find_panel("output." + name));
    }
    // Needs a panel made with a callback, since otherwise it has no input control. The assertion
    // leaves this helper but not the calling test. Draining at the end lets the line's event
    // arrive before events() is read.
    void enter_line(std::string const& name, std::u32string const& line) {
        output_panel* p = panel(name);
        ASSERT_TRUE(p && p->input_control());
        p->input_control()->current_view()->buffer->insert(0, line, true, true);
        p->submit();
        drain();
    }

    host_testing::runner_answers ask;
};

TEST_F(window_output_panel_requests_threads, ids_name_the_panels_controls_and_find_answers_the_same) {
    ids const plain = create("plain", false, 0);
    ASSERT_NE(plain.first, 0u);
    EXPECT_EQ(plain.second, 0u) << "no input line without a callback";
    // The id must lead back to the very control the panel holds, not just be nonzero.
    EXPECT_EQ(plugin_views().control_of(plain.first), panel("plain")->output_view());
    EXPECT_EQ(ask.answer<257>(id, std::string("plain")), plain);
    ids const talking = create("talking", false, 7);
    ASSERT_NE(talking.second, 0u);
    EXPECT_NE(talking.second, talking.first);
    EXPECT_EQ(plugin_views().control_of(talking.second), panel("talking")->input_control());
    EXPECT_EQ(ask.answer<257>(id, std::string("talking")), talking);
    EXPECT_EQ(ask.answer<257>(id, std::string("none")), ids(0, 0));
    // Created again: the same panel, the same output view.
    EXPECT_EQ(create("plain", false, 0), plain);
    // Destroying answers 0; afterwards the panel is gone from the window, and finding it gives the
    // same pair of zeros as a name never used.
    EXPECT_EQ(ask.answer<258>(id, std::string("plain")), 0);
    EXPECT_EQ(panel("plain"), nullptr);
    EXPECT_EQ(ask.answer<257>(id, std::string("plain")), ids(0, 0));
}

TEST_F(window_output_panel_requests_threads, entered_lines_reach_the_callback_until_it_is_replaced) {
    create("talk", false, 31);
    enter_line("talk", U"first é");
    EXPECT_EQ(events(), strings{"67 31 first é"});
    // Made again without a callback: the old one goes and the input line with it.
    ids const again = create("talk", false, 0);
    // The release is looked for after the queue has run. No line was entered since, so 47 for
    // callback 31 is the one new event.
    drain();
    EXPECT_EQ(events(), (strings{"67 31 first é", "47 31"}));
    EXPECT_EQ(again.second, 0u);
    EXPECT_FALSE(panel("talk")->has_input());
    // Finding the panel must agree with the second create: the output view remains, but no input
    // view is named.
    EXPECT_EQ(ask.answer<257>(id, std::string("talk")).second, 0u);
}

// Two panels are made unlisted, yet one of them, "exec", must still appear. Names in the list
// carry the "output." prefix.
TEST_F(window_output_panel_requests_threads, the_list_leaves_out_unlisted_panels_but_never_exec) {
    create("hidden", true, 0);
    create("exec", true, 0);
    create("shown", false, 0);
    strings const listed = ask.answer<260>(id);
    auto has = [&](std::string const& name) { return std::find(listed.begin(), listed.end(), name) != listed.end(); };
    EXPECT_TRUE(has("output.exec"));
    EXPECT_TRUE(has("output.shown"));
    EXPECT_FALSE(has("output.hidden"));
    EXPECT_FALSE(has("input"));
    // The list comes in byte order of the names, not in the order the panels were made.
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    // The unlisted panel exists all the same.
    EXPECT_NE(ask.answer<257>(id, std::string("hidden")).first, 0u);
}

TEST_F(window_output_panel_requests_threads, the_active_panel_is_the_one_shown) {
    // No panel is showing yet, which is answered with an empty name rather than an error.
    EXPECT_EQ(ask.answer<259>(id), "");
    create("shown", false, 0);
    // Showing takes the prefixed name, and the request answers with that same form.
    ASSERT_TRUE(window->show_panel("output.shown", value()));
    EXPECT_EQ(ask.answer<259>(id), "output.shown");
    window->hide_panel(false);
    EXPECT_EQ(ask.answer<259>(id), "");
}

}  // namespace
