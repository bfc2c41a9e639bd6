// A filter window in a window of its own: its size, the factory's window,
// the choice and the cancel each reported once after the window closed, and
// a window that could not be made reported as a cancel.

#include "app/quick_panel/open_filter_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/interfaces/key_codes.h"
#include "render/ui_scale.h"
#include "tests/app/quick_panel/filter_window_parts.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/commands/command.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using namespace filter_window_testing;

// Closing sends the content focus loss, as a native window going away does.
class closing_window final : public fake_window {
public:
    explicit closing_window(std::vector<std::string>* log) : log(log) {}
    void show(bool on) override { log->push_back(on ? "show" : "hide"); }
    // Logged before the focus loss is sent, so anything the content reports because of it would
    // stand after "close".
    void close() override {
        log->push_back("close");
        if (root) send_focus_lost_down(root.get());
    }
    std::vector<std::string>* log;
};

// Keeps one log for the window, the handler and the callbacks, so that a test can compare their
// order and not only their number.
class recording_factory : public window_factory {
public:
    // The call is logged before a refusal, so a refused window leaves a "create" line too. A line
    // without "with parent" shows that none was passed.
    window* create_window(window* parent, char const* title, unsigned flags, control* root, double width,
                          double height) override {
        log.push_back(std::string("create ") + title + " " + std::to_string(flags) + " " +
                      std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)) +
                      (parent ? " with parent" : ""));
        if (refuse) return nullptr;
        // Replaces the window made before, if there was one. The caller gets a plain pointer that
        // is good until the next window is made or the factory goes.
        made = std::make_unique<closing_window>(&log);
        made->attach_root(root);
        return made.get();
    }
    // The log outlives the window, whose content still tells its handler.
    std::vector<std::string> log;
    bool refuse = false;
    std::unique_ptr<closing_window> made;
};

struct opener_rig {
    // The state belongs to the rig, so what one window leaves in it is there for the next. The
    // callbacks keep a pointer to the rig, which has to outlive the window.
    void open(std::vector<std::string> const& texts, int preselected = -1) {
        filter_window_host host;
        host.factory = &factory;
        host.shown = [this](window*) { factory.log.push_back("registered"); };
        // Each window gets an input of its own, as the opener's callers make.
        inputs.push_back(std::make_unique<input_parts>());
        open_filter_window(std::move(host), inputs.back()->control, std::make_unique<recording_handler>(&factory.log), &state,
                           preselected, "Switch Project", source_of(texts),
                           [this](int entry, input_event const& event) {
                               factory.log.push_back("done " + std::to_string(entry) + " kind " +
                                                     std::to_string(static_cast<int>(event.kind)));
                           });
    }
    // The filter window is not the root itself but the content of a title bar. Null when no window
    // was made or the root is something else.
    filter_window* content() {
        auto* root = factory.made ? dynamic_cast<title_bar_control*>(factory.made->root_control()) : nullptr;
        return root ? dynamic_cast<filter_window*>(root->content()) : nullptr;
    }
    bool press(int32_t key) {
        input_event e;
        e.kind = input_event_kind::key;
        e.data.key.pressed = 1;
        e.data.key.key = key;
        return content()->pre_handle_input(e);
    }

    recording_factory factory;
    filter_state state;
    std::vector<std::unique_ptr<input_parts>> inputs;
};

using lines = std::vector<std::string>;

struct open_filter_window_threads : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(open_filter_window_threads, the_window_is_at_least_380_by_500_or_the_remembered_size) {
    // Each side has its own minimum: a remembered 200 by 900 opens at 380 by 900, and 640 by 300
    // at 640 by 500.
    struct size_case {
        double width, height;
        int expected_width, expected_height;
    } const cases[] = {{0, 0, 380, 500}, {200, 900, 380, 900}, {640, 300, 640, 500}};
    for (size_case const& c : cases) {
        opener_rig rig;
        rig.state.width = c.width;
        rig.state.height = c.height;
        rig.open({"a", "b"});
        // The factory is given device pixels while the state holds unscaled sizes, so the expected
        // size is converted in the same way.
        std::string const size = std::to_string(static_cast<int>(to_device_pixels(c.expected_width))) + "x" +
                                 std::to_string(static_cast<int>(to_device_pixels(c.expected_height)));
        lines const& log = rig.factory.log;
        auto const created = std::find_if(log.begin(), log.end(), [](std::string const& line) {
            return line.rfind("create ", 0) == 0;
        });
        ASSERT_NE(created, log.end());
        EXPECT_EQ(*created, "create Switch Project 5 " + size);
        // Shown only once the list knows of it.
        EXPECT_EQ(lines(created + 1, log.end()), (lines{"registered", "show"}));
    }
}

TEST_F(open_filter_window_threads, return_closes_the_window_then_reports_the_entry_once) {
    opener_rig rig;
    rig.open({"alpha", "beta", "gamma"}, 1);
    ASSERT_NE(rig.content(), nullptr);
    rig.factory.log.clear();
    EXPECT_TRUE(rig.press(key_codes::enter));
    // The close's focus loss does not report a second time.
    EXPECT_EQ(rig.factory.log, (lines{"highlight 1", "finished 1", "close", "done 1 kind 0"}));
}

TEST_F(open_filter_window_threads, escape_and_the_cancel_binding_report_minus_one_with_the_key) {
    opener_rig rig;
    rig.open({"alpha"});
    ASSERT_NE(rig.content(), nullptr);
    rig.factory.log.clear();
    // The press is not taken and reports nothing by itself; the two lines below come from the
    // cancel command.
    EXPECT_FALSE(rig.press(key_codes::escape));
    command* cancel = rig.content()->find_command("cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->run(value(), nullptr);
    EXPECT_EQ(rig.factory.log, (lines{"close", "done -1 kind 0"}));
}

TEST_F(open_filter_window_threads, the_size_the_user_gave_the_window_opens_the_next_one) {
    opener_rig rig;
    rig.open({"alpha"});
    ASSERT_NE(rig.content(), nullptr);
    // Both sides are above the minimum, so the next size can only come from this one. It travels
    // through the rig's state, which both windows are given.
    rig.content()->set_frame({0, 0, 700, 640});
    rig.content()->layout();
    rig.content()->cancel();
    // Leaves only the second window's creation to be counted.
    rig.factory.log.clear();
    rig.open({"alpha"});
    EXPECT_EQ(std::count(rig.factory.log.begin(), rig.factory.log.end(), "create Switch Project 5 700x640"), 1);
}

TEST_F(open_filter_window_threads, going_inactive_cancels_once_and_a_later_cancel_says_nothing) {
    opener_rig rig;
    rig.open({"alpha"});
    filter_window* content = rig.content();
    ASSERT_NE(content, nullptr);
    rig.factory.log.clear();
    // The content closes the window in answer, and closing sends the focus loss a second time;
    // still only one report may follow.
    send_focus_lost_down(rig.factory.made->root_control());
    EXPECT_EQ(rig.factory.log, (lines{"close", "done -1 kind 22"}));
    rig.factory.log.clear();
    // The pointer is still good: close only logs and sends the focus loss, and the factory keeps
    // the window with its root.
    content->cancel();
    EXPECT_TRUE(rig.factory.log.empty());
}

TEST_F(open_filter_window_threads, a_window_that_cannot_be_made_reports_a_cancel_and_releases_the_handler) {
    opener_rig rig;
    rig.factory.refuse = true;
    rig.open({"alpha"});
    lines const& log = rig.factory.log;
    ASSERT_GE(log.size(), 2u);
    // Only the end of the log is compared, as the attempt to create the window is logged before.
    // The size check above keeps the iterator within the log.
    EXPECT_EQ(lines(log.end() - 2, log.end()), (lines{"closed", "done -1 kind 22"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "show"), 0);
}

}  // namespace
