// Timers call their plug-in object once, in the order they fall due, and
// then let it go; log text reaches the log as it was sent; the logging
// switches read back what was set; a command goes to the menus' runner in
// its written form; profiling records come from both runners in order.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/menu_delegate.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using host_testing::runner_answers;
using host_testing::serve_request;

// Gives each test one online runner, number 1. gtest builds the fixture anew for every test, so
// the events noted in one test are not counted in the next.
class application_requests_threads : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests can rely on
    // the runners being there.
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(1).online = 1;
    }
    // Leaves out events with id 0, which are the replies to requests, and writes the others as id,
    // space, argument: "64 32" is event 64 for object 32.
    std::vector<std::string> events() {
        std::vector<std::string> result;
        for (auto const& e : ask.runners.events(1))
            if (e.id != 0) result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // The request id is a template argument of answer, so an id known only at run time needs a
    // case of its own. The default reads request 32, so any id outside 26 to 31 is read as that
    // switch.
    bool read_switch(uint32_t id) {
        switch (id) {
        case 26: return ask.answer<26>();
        case 27: return ask.answer<27>();
        case 28: return ask.answer<28>();
        case 29: return ask.answer<29>();
        case 30: return ask.answer<30>();
        case 31: return ask.answer<31>();
        default: return ask.answer<32>();
        }
    }
    runner_answers ask;
};

TEST_F(application_requests_threads, timers_fire_in_the_order_they_fall_due_then_let_go) {
    // The object id comes before the delay. Objects 31, 32, 33 and 34 are sent with delays 60, 0,
    // 20 and -50, so neither the sending order nor the ids give the order expected below.
    serve_request(1, 4, 0, plugin_api::object_id(31), int32_t(60));
    serve_request(1, 4, 0, plugin_api::object_id(32), int32_t(0));
    serve_request(1, 4, 0, plugin_api::object_id(33), int32_t(20));
    serve_request(1, 4, 0, plugin_api::object_id(34), int32_t(-50));  // as 0, after 32
    EXPECT_TRUE(events().empty()) << "nothing fires before the main loop turns";
    // Four timers give two events each, 64 for the call and 47 for letting the object go, hence
    // eight.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return events().size() >= 8; }));
    // Equal delays keep their sending order: if -50 counted as earlier than 0, object 34 would
    // stand before 32.
    EXPECT_EQ(events(), (std::vector<std::string>{"64 32", "47 32", "64 34", "47 34", "64 33", "47 33", "64 31",
                                                  "47 31"}));
}

class collect_log final : public log_listener {
public:
    // The end of the text is given by len, and nothing is put between calls, so a line logged in
    // pieces is joined exactly as it came.
    void log(log_location const&, char const* text, unsigned long len) override {
        std::lock_guard<std::mutex> hold(lock);
        got.append(text, len);
    }
    // Copies under the lock, so the caller never reads the string while log is appending to it.
    std::string text() {
        std::lock_guard<std::mutex> hold(lock);
        return got;
    }

private:
    std::mutex lock;
    std::string got;
};

TEST_F(application_requests_threads, log_text_goes_out_unchanged) {
    collect_log listener;
    register_log_listener(&listener);
    serve_request(1, 3, 0, std::string("partial "));
    serve_request(1, 3, 0, std::string("line\n"));
    // The listener is a local registered by address, so it has to be taken out before the test
    // returns. No ASSERT may stand between the two calls, since it would return early and leave
    // the log with a dangling pointer.
    deregister_log_listener(&listener);
    // Searches instead of comparing the whole text, because other messages may reach the listener
    // too. The match spans both requests, so a break or prefix added between them would fail it.
    EXPECT_NE(listener.text().find("partial line\n"), std::string::npos) << listener.text();
}

TEST_F(application_requests_threads, switches_read_back_and_selectors_score_as_in_process) {
    struct switch_pair {
        // A getter's id is its setter's plus 7, from 19 with 26 to 25 with 32.
        uint32_t set, get;
    } const switches[] = {{19, 26}, {20, 27}, {21, 28}, {22, 29}, {23, 30}, {24, 31}, {25, 32}};
    // Off last, so that every switch is left off for the tests after.
    for (bool on : {false, true}) {
        for (switch_pair const& s : switches) {
            // Each switch alone: the others keep the opposite state.
            serve_request(1, s.set, 0, on);
            EXPECT_EQ(read_switch(s.get), on) << s.set;
            // Because !on is written last, the pass with false ends with the switches on, and the
            // pass with true ends with them off.
            serve_request(1, s.set, 0, !on);
        }
    }
    struct scored {
        char const* scope;
        char const* selector;
    } const cases[] = {{"source.python string.quoted", "string"},
                       {"source.python string.quoted", "source string.quoted"},
                       {"source.python", "text"},
                       {"", ""},
                       {"a b c", "a - b"}};
    // The request takes the scope first and the selector second, while score_selector takes them
    // the other way round; swapped arguments would still compile.
    for (scored const& c : cases)
        EXPECT_EQ(ask.answer<34>(std::string(c.scope), std::string(c.selector)),
                  score_selector(substring(c.selector), substring(c.scope)))
            << c.scope << " / " << c.selector;
    // Comparing with score_selector alone would also pass if both sides gave 0 for everything, so
    // one match and one miss are pinned down here.
    EXPECT_NE(ask.answer<34>(std::string("source.python string.quoted"), std::string("string")), 0u);
    EXPECT_EQ(ask.answer<34>(std::string("source.python"), std::string("text")), 0u);
}

class recording_menus final : public px_menu_delegate {
public:
    // Packs the call into one string, so a plain "close_all +event" also proves that window and
    // context were null and first_flag was false.
    void run_menu_command(substring command, px_window_t* window, px_popup_point const* context, bool first_flag,
                          bool add_modifiers) override {
        ran.push_back(command.str() + (window || context ? " in a window" : "") + (first_flag ? " kept" : "") +
                      (add_modifiers ? " +event" : ""));
    }
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}
    std::vector<std::string> ran;
};

TEST_F(application_requests_threads, a_command_runs_as_a_menu_item_in_its_written_form) {
    // The delegate is shared by the whole process and menus is a local, so the old one must be put
    // back before the test ends. The checks in between are EXPECTs, which do not return early.
    px_menu_delegate* const before = px_get_menu_delegate();
    px_set_menu_delegate(nullptr);
    // Without menus nothing runs, and the answer is the same.
    EXPECT_EQ(ask.answer<14>(std::string("lost"), value()), 0);
    recording_menus menus;
    px_set_menu_delegate(&menus);
    value args(value_map{});
    EXPECT_EQ(ask.answer<14>(std::string("close_all"), value()), 0);
    // An empty map is written like no arguments at all: "new_window" without a trailing {}.
    EXPECT_EQ(ask.answer<14>(std::string("new_window"), args), 0);
    args.as_object()["characters"] = value("é\"");
    EXPECT_EQ(ask.answer<14>(std::string("insert"), args), 0);
    px_set_menu_delegate(before);
    EXPECT_EQ(menus.ran, (std::vector<std::string>{"close_all +event", "new_window +event",
                                                   R"(insert {"characters": "é\""} +event)"}));
}

// The number shows in the module name and in the third field, so each record tells where it came
// from: 10 gives "module_10" and 12.
plugin_api::profile_data_t record_of(uint64_t runner) {
    return {"module_" + std::to_string(runner), "on_modified", int32_t(runner + 2), 0.5, 0.25};
}

class profiling_requests_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ask.runners.answer = [](uint64_t index, uint32_t id, binary_output_stream& out) {
            if (id != 5) return false;
            // Adding 10 marks a runner's second record: runner 0 sends 0 and 10, runner 1 sends 1
            // and 11, so a mixed-up order shows.
            out << std::vector<plugin_api::profile_data_t>{record_of(index), record_of(index + 10)};
            return true;
        };
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(0).online = 1;
        plugin_runner(1).online = 1;
    }
    runner_answers ask;
};

TEST_F(profiling_requests_threads, records_of_the_older_runner_come_first) {
    EXPECT_EQ(ask.answer<51>(), (std::vector<plugin_api::profile_data_t>{record_of(0), record_of(10), record_of(1),
                                                                          record_of(11)}));
    // A runner that does not run is not asked.
    plugin_runner(0).running = 0;
    // Runner 0 is still marked online here, so it is the running flag alone that leaves it out.
    EXPECT_EQ(ask.answer<51>(), (std::vector<plugin_api::profile_data_t>{record_of(1), record_of(11)}));
    // SetUp sets online but not running, so the flag has to be put back by hand.
    plugin_runner(0).running = 1;
}

}  // namespace
