// The update check against a loopback HTTPS server with a certificate of
// its own, trusted through the request: a newer build is worth telling,
// damaged, huge and plain-HTTP answers are not, and nothing waits on the
// main thread.

#include "app/update/update_fetch.h"
#include "app/update/periodic_update_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/oracle.h"
#include "tests/app/update/update_server.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each one talks to its own server with
// its own certificate and port.
class update_fetch_threads : public testing::Test {
protected:
    void SetUp() override {
        // The check stands before the server is made because the server's script runs openssl at
        // its start and would fail without it.
        if (!test_support::have_program("openssl")) GTEST_SKIP() << "needs openssl to make a certificate";
        server = std::make_unique<update_testing::update_server>();
        // An empty port means the script never printed one. A fatal failure in SetUp keeps the
        // test body from running, so no request goes out to an address without a port.
        ASSERT_FALSE(server->port().empty());
    }
    http_request request(std::string const& answer) const {
        http_request r = server->request(answer);
        // The server cuts the path at the question mark before it looks up the answer, so the time
        // added to the query does not change which manifest comes back.
        r.path = update_check_url(r.path, 1700000000);
        return r;
    }
    update_result fetch(std::string const& answer) {
        return fetch_update_info(request(answer), "4215", platform_version{true, 2, 36});
    }

    std::unique_ptr<update_testing::update_server> server;
};

TEST_F(update_fetch_threads, each_answer_gives_its_result_and_only_a_newer_https_build_is_worth_telling) {
    struct row {
        char const* answer;
        char const* error;  // the start of the error's message, or null
        bool worth_showing;
    };
    // The hidden and plain_url rows are read without error and carry build 4216, yet are not worth
    // telling: the first sets show_linux to false, the second gives an http address.
    for (row const& r : {row{"newer", nullptr, true}, row{"same", nullptr, false}, row{"hidden", nullptr, false},
                         row{"plain_url", nullptr, false}, row{"no_url", "Malformed update reference", false},
                         row{"damaged", "Unable to parse notification. Error trying to parse: ", false},
                         row{"huge", "Unable to fetch update url contents", false},
                         row{"empty", "Unable to fetch update url contents", false}}) {
        update_result const got = fetch(r.answer);
        EXPECT_EQ(got.ok(), r.error == nullptr) << r.answer;
        if (r.error && !got.ok()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The parser's own words after the prefix may vary.
            EXPECT_EQ(got.error().message.rfind(r.error, 0), 0u) << got.error().message;
        }
        if (!r.error && got.ok()) {
            // The conversion to std::string makes this compare characters; two plain char pointers
            // would compare addresses.
            EXPECT_EQ(got.value().latest_version, r.answer == std::string("same") ? 4215 : 4216);
        }
        EXPECT_EQ(update_worth_showing(got, 4215), r.worth_showing) << r.answer;
    }
}

TEST_F(update_fetch_threads, a_server_no_authority_vouches_for_is_no_answer) {
    http_request untrusted = request("newer");
    // The certificate is signed by itself, so without this file nothing vouches for it. The
    // failure carries the same message as an empty or huge answer.
    untrusted.ca_file.clear();
    update_result const got = fetch_update_info(untrusted, "4215", platform_version{});
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().message, "Unable to fetch update url contents");
}

TEST_F(update_fetch_threads, the_check_answers_on_the_main_thread_after_200_ms_at_the_soonest) {
    bool answered = false;
    int64_t latest = 0;
    int64_t const started = time_now_milliseconds();
    int64_t answered_after = 0;
    start_update_check(request("newer"), "4215", [&](update_result const& got) {
        EXPECT_TRUE(is_main_thread());
        answered = true;
        answered_after = time_now_milliseconds() - started;
        if (got.ok()) latest = got.value().latest_version;
    });
    // The main queue has not run since the start, so an answer here would mean the callback was
    // called straight from start_update_check.
    EXPECT_FALSE(answered);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&answered] { return answered; }));
    EXPECT_EQ(latest, 4216);
    // The clock was read before the check started, and only a lower bound is tested, so a slow
    // machine cannot fail this line.
    EXPECT_GE(answered_after, 200);
}

TEST(update_fetch, the_request_path_carries_the_time_and_only_https_addresses_open) {
    // The path already has a query, so the time is joined to it with an ampersand.
    EXPECT_EQ(update_check_url("/updates/4/stable_update_check?version=4215", 1700000000),
              "/updates/4/stable_update_check?version=4215&now=1700000000");
    for (char const* url : {"https://example.invalid/x", "https://"}) EXPECT_TRUE(is_openable_update_url(url)) << url;
    for (char const* url : {"http://example.invalid/x", "file:///etc/passwd", "javascript:x", "", "HTTPS:/x"})
        EXPECT_FALSE(is_openable_update_url(url)) << url;
    platform_version const here = system_platform_version();
    EXPECT_TRUE(here.known);
    std::string const python = test_support::run_python("import platform\nprint(platform.libc_ver()[1])\n");
    EXPECT_EQ(std::to_string(here.major) + "." + std::to_string(here.minor) + "\n", python);
}

}  // namespace

namespace {

TEST_F(update_fetch_threads, the_daily_check_runs_when_due_and_hands_on_only_a_newer_build) {
    struct row {
        char const* answer;
        bool shown;
    };
    // Each row makes a new check object, so nothing still running from the row before can hold it
    // back.
    for (row const& r : {row{"newer", true}, row{"same", false}, row{"damaged", false}, row{"plain_url", false}}) {
        http_request const base = server->request(r.answer);
        SP<periodic_update_check> check(new periodic_update_check(base, 4215));
        int64_t shown_version = 0;
        check->show = [&shown_version](update_info const& info) { shown_version = info.latest_version; };
        int64_t const now = 1700000000;
        int64_t next = now + 86400;
        EXPECT_FALSE(check->maybe_check(now, &next, true)) << "not due yet";
        // One second more than a day ahead counts as a clock moved back, so the check is due;
        // exactly a day ahead, as above, is not.
        next = now + 86401;
        // The next call must still find the check due, so being switched off may not move the
        // stored time.
        EXPECT_FALSE(check->maybe_check(now, &next, false)) << "switched off";
        ASSERT_TRUE(check->maybe_check(now, &next, true)) << r.answer;
        // The time moves on when the check starts, before its answer is known, so a damaged answer
        // also waits a day.
        EXPECT_EQ(next, now + 86400);
        EXPECT_FALSE(check->maybe_check(now, &next, true)) << "one at a time";
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&check] { return !check->running(); }));
        // The version stays 0 when show was not called.
        EXPECT_EQ(shown_version, r.shown ? 4216 : 0) << r.answer;
    }
}

}  // namespace
