#include "plugin/host/host_request_dispatch.h"

#include <gtest/gtest.h>

#include "core/binary_stream.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "plugin/host/runner_supervision.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/fake_runners.h"

namespace {

using host_testing::fake_runners;

// Serves a request as a runner writes it: id, reply id when it has a
// result, the arguments.
template <typename... Args>
void serve(uint32_t id, Args const&... args) {
    char storage[256];
    binary_output_stream out(storage, sizeof storage, false);
    out << id;
    ((out << args), ...);
    string_buffer message;
    message.append(out.begin, static_cast<unsigned long>(out.end - out.begin));
    dispatch_host_request(1, message);
}

class host_request_dispatch_threads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runners.created) << runners.error; }
    // What runner 1 got once `count` messages came, or after 20 s.
    std::vector<std::string> got(size_t count) {
        run_until(&px_main_work_queue(), [&] { return runners.texts(1).size() >= count; });
        return runners.texts(1);
    }
    fake_runners runners;
};

TEST_F(host_request_dispatch_threads, a_request_is_answered_with_the_empty_value_of_its_result_under_its_reply_id) {
    // 111 view_selection_size of a view never registered: i32 0. 181
    // view_selection_get: a region of three fields, 24 bytes.
    serve(111, uint32_t(77), uint32_t(5));
    serve(181, uint32_t(78), uint32_t(5), int32_t(0));
    EXPECT_EQ(got(2), (std::vector<std::string>{"0 77 4", "0 78 24"}));
}

TEST_F(host_request_dispatch_threads, ids_outside_the_catalogue_and_void_requests_get_no_reply) {
    serve(0, uint32_t(70));
    serve(282, uint32_t(71));
    serve(3, std::string("a log line"));  // void
    // Truncated: refused, yet answered so the runner's call ends.
    serve(111, uint32_t(72));
    serve(111, uint32_t(73), uint32_t(5));
    EXPECT_EQ(got(2), (std::vector<std::string>{"0 72 4", "0 73 4"}));
}

TEST_F(host_request_dispatch_threads, after_the_stop_queued_requests_are_dropped) {
    // As stop_plugin_runners leaves the host; the stand-in runners keep
    // their channels, which a real stop would close under them.
    runner_host().stopped = true;
    plugin_runner(1).state = runner_started;
    serve(2, std::vector<std::pair<plugin_api::object_id, std::string>>{});
    EXPECT_EQ(plugin_runner(1).state.load(), runner_started);
    EXPECT_FALSE(plugin_runners_online());
}

}  // namespace
