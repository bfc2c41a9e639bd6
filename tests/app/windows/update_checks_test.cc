// The update check from the window list to the "Update" window, against a
// loopback HTTPS server: a newer build is told, an address that is not
// https is never opened, a damaged answer is logged and shows nothing, and
// at most one update window exists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/secondary_windows/update_window.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "core/main_thread_queue.h"
#include "platform/desktop_integration/uris.h"
#include "tests/app/update/update_server.h"
#include "tests/app/windows/window_list_fixture.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/title_bar/title_bar_control.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"

namespace {

// Each test picks the server's answer with list_answering(), starts a check and then runs the main
// work queue until the answer has come in.
class update_checks_threads : public window_test::window_list_fixture {
protected:
    void SetUp() override {
        window_list_fixture::SetUp();
        // GTEST_SKIP() in the base SetUp() only returns from that function, so this one has to
        // stop by itself.
        if (IsSkipped()) return;
        if (!test_support::have_program("openssl")) GTEST_SKIP() << "needs openssl to make a certificate";
        server = std::make_unique<update_testing::update_server>();
        ASSERT_FALSE(server->port().empty());
        factory.reports_close = true;
    }
    // This body runs before the fixture's members are destroyed and before the base destructor
    // resets the list, so a queued answer still finds the server, the log and the list alive.
    ~update_checks_threads() override {
        // A late answer must find the list still there.
        drain();
    }
    // Replaces the list made before it, if there was one. Build 4215 is one below the 4216 that
    // the "newer" answer is expected to tell, so that answer counts as an update.
    application_window_list* list_answering(std::string const& answer) {
        application_window_list::parts parts = list_parts();
        parts.build_number = 4215;
        parts.update_request = server->request(answer);
        return make_list_from(std::move(parts), SP<settings>(new settings));
    }
    // Waits for the answer the open update window is waiting for.
    update_window* answered_window() {
        update_window* w = list->open_update_window();
        if (!w) return nullptr;
        // The window is asked for again on each pass instead of using w, since running the queue
        // may close it and leave w dangling.
        EXPECT_TRUE(run_until(&px_main_work_queue(), [this] {
            update_window* open = list->open_update_window();
            return open && open->shown().title != "Checking for Update";
        }));
        return list->open_update_window();
    }
    // The periodic check as a due one, waiting until it has answered: the
    // window opens or one more line is logged.
    void periodic_check_now() {
        // The log is kept for the whole test, so the count is taken before the check starts. With
        // one line already there, the wait ends at the second.
        size_t const logged = log.containing("Update check: ").size();
        list->next_update_check = 0;
        ASSERT_TRUE(list->start_update_checks());
        EXPECT_GT(list->next_update_check, 0) << "the check moved the next time on";
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this, logged] {
            return list->open_update_window() || log.containing("Update check: ").size() > logged;
        }));
    }

    recording_uri_backend uris;
    test_support::log_lines log;
    std::unique_ptr<update_testing::update_server> server;
};

TEST_F(update_checks_threads, asked_for_the_window_says_it_checks_then_tells_of_the_newer_build) {
    list_answering("newer");
    list->check_for_updates_now();
    update_window* w = list->open_update_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown().title, "Checking for Update");
    EXPECT_EQ(factory.asked.back(), "Update 1 500x190");
    // The answer changes the window that is already open; the same pointer shows that no second
    // one was made.
    ASSERT_EQ(answered_window(), w);
    EXPECT_EQ(w->shown().title, "Update Available");
    EXPECT_EQ(w->shown().second_line, "Latest version: 4216");
    // With this answer both calls open the same address, hence the two equal entries.
    w->download();
    w->open_changelog();
    EXPECT_EQ(uris.opened, (std::vector<std::string>{"https://example.invalid/download",
                                                     "https://example.invalid/download"}));
}

TEST_F(update_checks_threads, an_address_that_is_not_https_is_never_opened) {
    list_answering("plain_url");
    list->check_for_updates_now();
    update_window* w = answered_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown().title, "Update Available");
    EXPECT_FALSE(w->shown().primary_enabled);
    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key.key = key_codes::enter;
    enter.data.key.pressed = 1;
    // Enter is reported as handled even though the main button is disabled and nothing opens.
    EXPECT_TRUE(w->pre_handle_input(enter));
    // Both are called directly as well, past the disabled button, so each has to refuse the
    // address itself.
    w->download();
    w->open_changelog();
    EXPECT_TRUE(uris.opened.empty());
}

TEST_F(update_checks_threads, a_second_request_raises_the_one_window) {
    list_answering("same");
    list->check_for_updates_now();
    update_window* w = answered_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown().title, "Up to Date");
    list->check_for_updates_now();
    EXPECT_EQ(list->open_update_window(), w);
    EXPECT_EQ(list->secondary_windows().windows().size(), 1u);
    // One show comes from opening the window and one from the second request.
    EXPECT_EQ(factory.made.back()->shows, 2);
    // Once closed, the next request opens a new one.
    factory.made.back()->close();
    EXPECT_EQ(list->open_update_window(), nullptr);
}

TEST_F(update_checks_threads, the_daily_check_opens_the_window_for_a_newer_build) {
    list_answering("newer");
    periodic_check_now();
    update_window* w = list->open_update_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shown().title, "Update Available");
    EXPECT_TRUE(w->shown().primary_enabled);
    // While it is open, no other check starts.
    list->next_update_check = 0;
    // A refused check leaves the time at 0 instead of moving it on, unlike the one
    // periodic_check_now() starts.
    EXPECT_FALSE(list->start_update_checks());
    EXPECT_EQ(list->next_update_check, 0);
}

TEST_F(update_checks_threads, a_damaged_answer_is_logged_and_shows_nothing) {
    // Carries the count across the answers because the log is not cleared between them: 1 line
    // after "damaged", 2 after "huge", 3 after "no_url".
    size_t logged = 0;
    for (char const* answer : {"damaged", "huge", "no_url"}) {
        list_answering(answer);
        periodic_check_now();
        EXPECT_EQ(list->open_update_window(), nullptr) << answer;
        std::vector<std::string> const lines = log.containing("Update check: ");
        EXPECT_EQ(lines.size(), logged + 1) << answer;
        logged = lines.size();
        EXPECT_TRUE(list->secondary_windows().windows().empty()) << answer;
    }
}

TEST_F(update_checks_threads, the_box_turns_the_daily_check_off_in_the_users_preferences) {
    list_answering("same");
    list->check_for_updates_now();
    update_window* w = answered_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->periodic_box()->is_checked());
    // The preferences are read right after this call with no queue run in between, so the write
    // must be done by the time toggle() returns.
    w->periodic_box()->toggle();
    auto found = resources.files.find("Packages/User/Preferences.corvane-settings");
    ASSERT_NE(found, resources.files.end());
    EXPECT_NE(found->second.bytes.find("\"update_check\": false"), std::string::npos) << found->second.bytes;
}

// A fixture of its own, so this test needs neither openssl nor a server.
class update_checks_no_server_threads : public window_test::window_list_fixture {};

TEST_F(update_checks_no_server_threads, without_a_server_no_daily_check_starts) {
    // make_list() leaves update_request as the parts' default, which is what keeps the check from
    // starting.
    make_list();
    list->next_update_check = 0;
    EXPECT_FALSE(list->start_update_checks());
    EXPECT_EQ(list->next_update_check, 0) << "the schedule is left alone";
    EXPECT_EQ(list->open_update_window(), nullptr);
}

}  // namespace
