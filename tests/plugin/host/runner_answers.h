#pragma once
// Asks the editor's dispatcher as runner 1 and waits for the reply that
// the stand-in runners note under its reply id, decoded as the request's
// result type.

#include <gtest/gtest.h>

#include "core/main_thread_queue.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/plugin/host/wire_request.h"

namespace host_testing {

class runner_answers {
public:
    template <uint32_t Id, typename... Args>
    typename plugin_api::api_request<Id>::result answer(Args const&... args) {
        typename plugin_api::api_request<Id>::result result{};
        size_t const before = runners.events(1).size();
        serve_request(1, Id, ++last_reply_id, args...);
        // Events the request sent on its way come before its reply.
        std::string const reply_prefix = std::to_string(last_reply_id) + " ";
        std::string bytes;
        auto const replied = [&] {
            std::vector<noted_event> const got = runners.events(1);
            for (size_t i = before; i < got.size(); ++i) {
                if (got[i].id != 0 || got[i].argument.rfind(reply_prefix, 0) != 0) continue;
                bytes = got[i].result;
                return true;
            }
            return false;
        };
        if (!run_until(&px_main_work_queue(), replied)) {
            ADD_FAILURE() << "no answer to request " << Id;
            return result;
        }
        binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
        in >> result;
        EXPECT_TRUE(in.ok() && in.cur == in.end) << "request " << Id << " answered " << bytes.size() << " bytes";
        return result;
    }

    fake_runners runners;

private:
    uint32_t last_reply_id = 0;
};

}  // namespace host_testing
