// Every application, view and window request that names an object the
// editor no longer has (a view that was closed, a settings id never given,
// a window that is gone)
// answers its fallback under its reply id, and the void ones answer nothing
// and change nothing; none of them may touch freed memory.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "plugin/host/plugin_view_registry.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/plugin/host/wire_request.h"

namespace {

using host_testing::fake_runners;
using host_testing::serve_request;
using host_testing::wire_bytes;
using region = SelectionRegion;
using change_id = std::tuple<uint64_t, uint32_t, uint64_t>;
using point = std::pair<double, double>;

// One request with a result, kept as a closure and bytes so that requests with different argument
// and result types fit in one list.
struct row {
    uint32_t id;
    // The reply id is passed in when the row is served, not when it is built, so ids follow the
    // order of the list.
    std::function<void(uint32_t reply_id)> serve;
    std::string expected;  // the wire bytes of the fallback
};

// A request with a result: what it must answer.
template <uint32_t Id, typename... Args>
row ask(typename plugin_api::api_request<Id>::result const& fallback, Args... args) {
    // A void request sends no reply, so a row for one would shift the replies after it against
    // their rows. Such requests are served separately in the test.
    static_assert(!std::is_void_v<typename plugin_api::api_request<Id>::result>);
    // The closure copies the arguments, because it runs after ask has returned. The fallback is
    // converted to the request's own result type, so a plain 0 is encoded at the right width. The
    // arguments get no such help: their types are deduced, which is why the rows spell out
    // int64_t(0) or std::string.
    return {Id, [=](uint32_t reply_id) { serve_request(1, Id, reply_id, args...); }, wire_bytes(fallback)};
}

// The id of a view that was registered once and is gone now.
uint32_t closed_view_id() {
    // No control lives at this address; it only serves to register and unregister. A request that
    // still followed the id to a control would end up there.
    auto* stand_in = reinterpret_cast<tandril_text_control*>(uintptr_t(0x1000));
    uint32_t const id = plugin_views().register_control(stand_in);
    plugin_views().unregister_control(stand_in);
    return id;
}

// Works only as long as no settings object is given this id.
constexpr uint32_t unknown_settings = 4000000;
// No window list is handed over: every window id names a window that is gone.
constexpr uint32_t gone_window = 3;
// The largest position a request can carry: adding to it before the view is looked up would
// overflow.
constexpr int64_t far = std::numeric_limits<int64_t>::max();

TEST(closed_object_requests_threads, each_request_answers_its_fallback) {
    fake_runners runners;
    ASSERT_TRUE(runners.created) << runners.error;
    uint32_t const v = closed_view_id();
    // If the registry gave 0 here, the rows would test an id that was never valid instead of one
    // whose view has closed.
    ASSERT_NE(v, 0u);
    std::string const none;
    // The ends are reversed, one is negative and the third value is a fraction, so a region that
    // is handed back must come through whole. Requests 115, 117 and 119 return it unchanged, while
    // 114, 116 and 118 take a position and answer an empty region there, such as 12 to 12 for
    // position 12.
    region const given(7, -3, 2.5);
    // An empty map, which is not the same on the wire as the empty value() that requests 54, 92
    // and 267 answer.
    value const object_fallback = value(value_map());
    // Used both as the argument and at the start of the expected message, so the answer must
    // repeat the path as it was sent, with the ".." unresolved.
    std::string const unreadable = "Packages/../Nothing.syntax_test";
    // A row's place in the list is its identity: row i is served under reply id 100 + i. Rows can
    // be added anywhere, as long as each one answers exactly once. Fallbacks are not all zero or
    // empty: 55 returns the default of 3 it was sent, 65 answers true, and 133 gives the region -1
    // to -1.
    std::vector<row> const rows = {
        ask<35>(std::nullopt, std::string("Packages/../..")),
        ask<36>(std::nullopt, std::string("Packages/Nothing/here.txt")),
        ask<37>({plugin_api::python_exception::file_not_found, ""}, std::string("Packages/Nothing/here.txt"),
                uint64_t(0)),
        ask<38>({plugin_api::python_exception::file_not_found, {}}, std::string("../../etc/passwd"), uint64_t(0)),
        ask<42>({}),
        ask<43>({}),
        ask<48>({1, {unreadable + ": unable to read file"}}, unreadable),
        ask<50>({}, std::string("Packages/Nothing/None.corvane-syntax")),
        ask<54>(value(), unknown_settings, std::string("tab_size")),
        ask<55>(value::make_int(3), unknown_settings, std::string("tab_size"), value::make_int(3)),
        ask<56>(false, unknown_settings, std::string("tab_size")),
        ask<57>(0, unknown_settings, std::string("tab_size"), value::make_int(8)),
        ask<58>(0, unknown_settings, std::string("tab_size")),
        ask<59>(0, unknown_settings, std::string("tab_size"), plugin_api::object_id(5)),
        ask<60>(0, unknown_settings, std::string("tab_size")),
        ask<61>({}, unknown_settings),
        ask<62>(0, v),
        ask<63>(0, v),
        ask<64>(none, v),
        ask<65>(true, v),
        ask<66>(none, v),
        ask<67>(0, v, std::string("/tmp/x")),
        ask<68>(none, v),
        ask<69>(0, v, std::string("name")),
        ask<72>(false, v),
        ask<73>(false, v),
        ask<74>(false, v),
        ask<76>(false, v),
        ask<77>(0, v, true),
        ask<78>(none, v),
        ask<79>(0, v, std::string("UTF-8")),
        ask<80>(none, v),
        ask<81>(0, v, std::string("Unix")),
        ask<82>(0, v),
        ask<86>(none, v, int64_t(0), far),
        ask<87>(0, v, int64_t(-1)),
        ask<88>(0, v, int64_t(0), true, uint32_t(1), none, none),
        ask<89>(region(0, 0), v, int64_t(0), far, uint32_t(1), none, none),
        ask<92>(value(), v, std::string("shellVariables"), int64_t(0)),
        ask<93>({}, v, int64_t(0), far),
        ask<94>(region(0, 0), v, int64_t(0)),
        ask<95>(std::nullopt, v, int64_t(0), std::string("source")),
        ask<96>(none, v, int64_t(0)),
        ask<97>({}, v, int64_t(0)),
        ask<98>(false, v, int64_t(0), std::string("source")),
        ask<99>(0, v, int64_t(0), std::string("source")),
        ask<100>({}, v, std::string("source")),
        ask<101>(object_fallback, v, std::string("keyword")),
        ask<102>(object_fallback, v),
        ask<103>({0, 0}, v, far),
        ask<104>({0, 0}, v, far),
        ask<105>({0, 0}, v, far),
        ask<106>(0, v, int32_t(-1), int32_t(-1), true),
        ask<107>(0, v, int32_t(1), int32_t(1), false),
        ask<108>(0, v, int32_t(1), int32_t(1), false),
        ask<109>({0, 0}, v, int64_t(0)),
        ask<110>({0, 0}, v),
        ask<112>({}, v, given),
        ask<113>({}, v, given),
        ask<114>(region(-9, -9), v, int64_t(-9)),
        ask<115>(given, v, given),
        ask<116>(region(12, 12), v, int64_t(12)),
        ask<117>(given, v, given),
        ask<118>(region(3, 3), v, int64_t(3)),
        ask<119>(given, v, given),
        ask<120>(region(0, 0), v),
        ask<121>(region(0, 0), v, int64_t(0)),
        ask<122>(0, v, int64_t(0)),
        ask<131>(0, v),
        ask<132>({0, 0, 0}, v),
        ask<133>(region(-1, -1), v, given, change_id{1, 2, 3}),
        ask<134>(0, v),
        ask<135>({}, v),
        ask<139>({0, 0}, v),
        ask<141>({0, 0}, v),
        ask<142>({0, 0}, v),
        ask<143>({0, 0}, v, int64_t(5)),
        ask<144>(0, v, point{10, 10}),
        ask<145>({0, 0}, v, point{10, 10}),
        ask<146>({0, 0}, v, point{10, 10}),
        ask<147>(0.0, v),
        ask<148>(0.0, v),
        ask<162>(0, v, std::string("scope:source.python")),
        ask<163>(std::nullopt, v),
        ask<164>({}, v),
        ask<165>({}, v, uint32_t(0)),
        ask<166>({}, v),
        ask<167>({}, v),
        ask<168>({}, v),
        ask<172>({}, v, std::string("pre"), int64_t(0)),
        ask<186>(0, v),
        ask<187>(false, v),
        ask<189>(0, v, std::vector<std::string>{"a"}, plugin_api::object_id(0), uint32_t(0), int32_t(0)),
        ask<190>(0, v, int64_t(-1), std::string("<b>x</b>"), uint32_t(0), int32_t(100), int32_t(100),
                 plugin_api::object_id(0), plugin_api::object_id(0)),
        ask<191>(0, v, std::string("<i>y</i>")),
        ask<192>(false, v),
        ask<193>(0, v),
        ask<195>(false, v),
        ask<196>(0, v),
        // The list holds an arena, which the other rows' copies cannot.
        {197, [v](uint32_t reply_id) { serve_request(1, 197, reply_id, v, uint32_t(1), plugin_api::completion_result_t{}); },
         wire_bytes(int32_t(0))},
        ask<198>(none, v, std::vector<region>{given}, uint32_t(1)),
        ask<213>(0, gone_window),
        ask<256>({0, 0}, gone_window, std::string("out"), false, plugin_api::object_id(0)),
        ask<257>({0, 0}, gone_window, std::string("out")),
        ask<258>(0, gone_window, std::string("out")),
        ask<259>(none, gone_window),
        ask<260>({}, gone_window),
        ask<263>(false, gone_window, uint32_t(1)),
        ask<264>(0, gone_window, uint32_t(1), false, true),
        ask<265>({}, gone_window),
        ask<266>(none, gone_window),
        ask<267>(value(), gone_window),
        ask<268>(0, gone_window, value(value_map())),
        ask<269>(none, gone_window),
        ask<270>(0, gone_window),
        ask<271>(0, gone_window),
        ask<277>({}, gone_window),
        ask<279>(false, gone_window),
    };
    // The void requests first: they must neither answer nor fail.
    serve_request(1, 70, 0, v);
    // The void requests carry reply id 0. A reply to any of them would still be noted as an event
    // of runner 1 and would make the count below too high.
    serve_request(1, 71, 0, v, std::string("reference\r\n"));
    serve_request(1, 75, 0, v, true);
    serve_request(1, 124, 0, v, far, true, true, true);
    serve_request(1, 125, 0, v, given, true, false, true);
    // A negative position, like the largest one above, has to be harmless when there is no view to
    // measure it against.
    serve_request(1, 126, 0, v, int64_t(-5), true);
    serve_request(1, 127, 0, v, given, false);
    serve_request(1, 140, 0, v, point{10, 10}, false);
    serve_request(1, 188, 0, v, true);
    serve_request(1, 194, 0, v);
    // The last two void requests name the missing window instead of the closed view.
    serve_request(1, 278, 0, gone_window, std::string("status"));
    serve_request(1, 281, 0, gone_window, std::vector<value>{value(value_map())});
    // Starting at 100 keeps the replies to the rows apart from the 0 used above.
    uint32_t reply_id = 100;
    for (row const& r : rows) r.serve(reply_id++);
    // Stops once there are enough replies, or gives up, so a request that never answers fails here
    // instead of hanging the test.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return runners.events(1).size() >= rows.size(); }));
    std::vector<host_testing::noted_event> const replies = runners.events(1);
    // Has to be an ASSERT: the loop below indexes both lists with the same i and would read past
    // the end of a shorter one.
    ASSERT_EQ(replies.size(), rows.size()) << "a void request answered";
    for (size_t i = 0; i < rows.size(); ++i) {
        // Event id 0 marks a reply, as opposed to an event the host sends by itself.
        EXPECT_EQ(replies[i].id, 0u);
        // The reply id is the part of the argument before the first space, so the fourth row must
        // show "103". Without a space, find gives npos and the whole argument is compared. This
        // also proves that replies come back in the order the requests were served.
        EXPECT_EQ(replies[i].argument.substr(0, replies[i].argument.find(' ')), std::to_string(100 + i));
        // Compares encoded bytes, so a fallback with the right value but the wrong type or width
        // fails too. The message names the request, because the index alone would not help to find
        // it.
        EXPECT_EQ(replies[i].result, rows[i].expected) << "request " << rows[i].id;
    }
}

}  // namespace
