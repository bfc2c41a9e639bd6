/*
 * Checks the tables of request and event ids against each other and against the wire encoding. Ids
 * run from 1 to the count of each catalogue, and the tests probe the ids just outside that range
 * as well. The last part works at compile time: it expands one round trip for the argument list
 * and one for the result of every id.
 */
#include "plugin/transport/api_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "plugin/transport/runner_transport_side.h"

namespace {

using namespace plugin_api;

TEST(api_catalogue, every_id_has_one_name_of_its_kind) {
    std::set<std::string> names;
    for (uint32_t id = 1; id <= api_request_count; ++id) {
        ASSERT_NE(api_request_name(id), nullptr) << id;
        EXPECT_EQ(std::string(api_request_name(id)).rfind("api_", 0), 0u) << id;
        // insert() gives false for a name already present. The set is shared with the event loop
        // below, so a name may occur once across both catalogues.
        EXPECT_TRUE(names.insert(api_request_name(id)).second) << api_request_name(id);
    }
    for (uint32_t id = 1; id <= api_event_count; ++id) {
        ASSERT_NE(api_event_name(id), nullptr) << id;
        EXPECT_EQ(std::string(api_event_name(id)).rfind("plugin_", 0), 0u) << id;
        EXPECT_TRUE(names.insert(api_event_name(id)).second) << api_event_name(id);
    }
    for (uint32_t id : {0u, api_request_count + 1, 0xFFFFFFFFu}) {
        EXPECT_EQ(api_request_name(id), nullptr);
        EXPECT_FALSE(api_request_has_result(id));
    }
    EXPECT_EQ(api_event_name(api_event_count + 1), nullptr);
    EXPECT_STREQ(api_request<62>::name, "api_view_buffer_id");
}

TEST(api_catalogue, the_events_the_editor_waits_for_are_those_with_a_result) {
    // The range takes in 0 and one id past the end, so the two functions must agree outside the
    // catalogue too.
    for (uint32_t id = 0; id <= api_event_count + 1; ++id) {
        EXPECT_EQ(api_event_has_result(id), is_app_blocking_while_sending(id)) << id;
    }
}

TEST(api_catalogue, forty_eight_requests_have_no_result) {
    int without = 0;
    for (uint32_t id = 1; id <= api_request_count; ++id) without += !api_request_has_result(id);
    EXPECT_EQ(without, 48);
}

// Every argument list and result of both catalogues has a wire form: its
// zero value survives a round trip.
template <typename T>
bool round_trips_zero() {
    if constexpr (std::is_void_v<T>) {
        return true;
    } else {
        T const original{};
        binary_output_stream out;
        out << original;
        T decoded{};
        binary_input_stream in(out.begin, out.end);
        in >> decoded;
        // Reaching the end exactly means the decoder took as many bytes as the encoder wrote; a
        // leftover byte fails as surely as a missing one.
        return in.ok() && in.cur == in.end;
    }
}

// Index counts from 0 and ids from 1, hence Index + 1. A message whose arguments fail skips its
// result, so it adds at most one failure.
template <template <uint32_t> class Message, uint32_t... Index>
int count_failures(std::integer_sequence<uint32_t, Index...>) {
    // An array, not a fold: 282 terms pass the compilers' nesting limits.
    bool const passed[] = {(round_trips_zero<typename Message<Index + 1>::arguments>() &&
                            round_trips_zero<typename Message<Index + 1>::result>())...};
    int failures = 0;
    for (bool p : passed) failures += !p;
    return failures;
}

TEST(api_catalogue, every_argument_list_and_result_has_a_wire_form) {
    EXPECT_EQ(count_failures<api_request>(std::make_integer_sequence<uint32_t, api_request_count>()), 0);
    EXPECT_EQ(count_failures<api_event>(std::make_integer_sequence<uint32_t, api_event_count>()), 0);
}

}  // namespace
