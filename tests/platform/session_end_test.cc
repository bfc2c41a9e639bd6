#include "platform/session_end.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/interfaces/application_event_handler.h"

namespace {

// Records the calls; the quit continuation is kept until the test answers
// it, as prompts shown to the user would.
class recording_application final : public px_application_event_handler {
public:
    explicit recording_application(bool can_end, std::vector<std::string>* log) : can_end(can_end), log(log) {}
    bool can_end_session() override {
        log->push_back("can_end_session");
        return can_end;
    }
    void quit(function<void(bool) &&> done) override {
        log->push_back("quit");
        pending = std::move(done);
    }
    void accept_connection(px_connection*) override {}
    void open_paths(std::vector<std::string> const&) override {}
    void new_file() override {}

    // Needs an earlier quit(), which sets the continuation. The answer is logged first, so
    // whatever the continuation causes comes after it in the log.
    void answer(bool went_ahead) {
        log->push_back(went_ahead ? "answered yes" : "answered no");
        std::move(pending)(went_ahead);
    }

private:
    bool can_end;
    std::vector<std::string>* log;
    function<void(bool) &&> pending;
};

std::vector<std::string>* inhibit_log = nullptr;

// The cookie comes back in the text release() logs, which shows that the same one was handed on.
unsigned inhibit(void*) {
    inhibit_log->push_back("inhibit");
    return 42;
}

void release(void*, unsigned cookie) { inhibit_log->push_back("release " + std::to_string(cookie)); }

TEST(session_end, without_prompts_the_application_quits_without_inhibiting) {
    std::vector<std::string> log;
    inhibit_log = &log;
    recording_application app(true, &log);
    handle_session_end(&app, {inhibit, release, nullptr});
    app.answer(true);
    EXPECT_EQ(log, (std::vector<std::string>{"can_end_session", "quit", "answered yes"}));
}

TEST(session_end, with_prompts_logout_stays_inhibited_until_quit_has_answered) {
    for (bool went_ahead : {true, false}) {
        std::vector<std::string> log;
        inhibit_log = &log;
        recording_application app(false, &log);
        handle_session_end(&app, {inhibit, release, nullptr});
        EXPECT_EQ(log, (std::vector<std::string>{"can_end_session", "inhibit", "quit"}));
        app.answer(went_ahead);
        EXPECT_EQ(log.back(), "release 42");
        // The three calls above, the answer and a single release make five, for a refused quit as
        // well as for one that goes ahead.
        EXPECT_EQ(log.size(), 5u);
    }
}

TEST(session_end, without_a_handler_nothing_happens) {
    std::vector<std::string> log;
    inhibit_log = &log;
    handle_session_end(nullptr, {inhibit, release, nullptr});
    EXPECT_TRUE(log.empty());
}

}  // namespace
