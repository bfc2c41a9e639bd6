/*
 * Fetches the update manifest on a thread of its own and delivers the outcome on the main thread.
 * start_update_check packs the request into a running_check; run_check takes it over, fetches and
 * reads the manifest and posts the result to the caller's callback. update_worth_showing then
 * decides whether that result is shown.
 */
#include "app/update/update_fetch.h"

#include <gnu/libc-version.h>

#include <cstdlib>
#include <memory>

#include "core/clock.h"
#include "core/error.h"
#include "core/json_reader.h"
#include "core/main_thread_queue.h"
#include "core/thread.h"

std::string update_check_url(std::string const& path, int64_t now) { return path + "&now=" + std::to_string(now); }

result<value, basic_error> blocking_check_for_update(http_request request) {
    // HTTPS and GET are forced here, whatever the caller's request says.
    request.https = 1;
    request.post = 0;
    request.user_agent = "corvane-version-check/3.0";
    std::string body;
    string_http_connection_handler collect(&body, update_manifest_limit);
    // An empty body counts as a failed fetch, even when the request itself succeeded.
    if (!http_perform(request, &collect) || body.empty())
        return basic_error{CURRENT_SOURCE_LOCATION, "Unable to fetch update url contents"};
    value parsed;
    int line = -1;
    int column = -1;
    char const* message = "";
    if (!parse_value(body, &parsed, &line, &column, &message)) {
        error e;
        e.action = "parse";
        e.message = message;
        e.add_context("<data>", line, column);
        return basic_error{CURRENT_SOURCE_LOCATION, "Unable to parse notification. " + e.format()};
    }
    return parsed;
}

platform_version system_platform_version() {
    platform_version v;
    char const* text = gnu_get_libc_version();
    char* end = nullptr;
    // "2.31" gives major 2 and leaves end at the point, so minor becomes 31; a plain "2" gives
    // minor 0. Text without a leading number returns before known is set.
    v.major = int(std::strtol(text, &end, 10));
    if (end == text) return v;
    v.minor = *end == '.' ? int(std::strtol(end + 1, nullptr, 10)) : 0;
    v.known = true;
    return v;
}

update_result fetch_update_info(http_request const& request, char const* build, platform_version system) {
    result<value, basic_error> fetched = blocking_check_for_update(request);
    if (!fetched.ok()) return fetched.error();
    return read_update_manifest(fetched.value(), build, system);
}

namespace {

struct running_check {
    http_request request;
    std::string build;
    function<void(update_result const&) &&> done;
    int64_t started_ms = 0;
};

void* run_check(void* argument) {
    // Takes ownership from start_update_check, so the check is freed when the thread's function
    // ends.
    std::unique_ptr<running_check> check(static_cast<running_check*>(argument));
    set_current_thread_name("fetch_update_info");
    update_result checked = fetch_update_info(check->request, check->build.c_str(), system_platform_version());
    int64_t const took = time_now_milliseconds() - check->started_ms;
    // The result comes no sooner than about 200 ms after the start: a fetch that took 50 ms waits
    // another 150, one that took 300 is delivered at once.
    int const delay = took >= 200 ? 0 : int(200 - took);
    px_run_on_main_thread(
        [done = std::move(check->done), checked = std::move(checked)]() mutable { std::move(done)(checked); },
        delay);
    return nullptr;
}

}  // namespace

void start_update_check(http_request request, std::string build, function<void(update_result const&) &&> done) {
    // A plain pointer, as the thread takes a void*. Once the thread exists the check belongs to
    // run_check and must not be touched here.
    auto* check = new running_check{std::move(request), std::move(build), std::move(done), time_now_milliseconds()};
    thread_handle const thread = create_thread(&run_check, check);
    if (!thread) {
        update_result failed = basic_error{CURRENT_SOURCE_LOCATION, "Unable to fetch update url contents"};
        // The failure goes through the main-thread queue like a normal result, and done is moved
        // out before the check is deleted.
        px_run_on_main_thread(
            [done = std::move(check->done), failed = std::move(failed)]() mutable { std::move(done)(failed); }, 0);
        delete check;
        return;
    }
    detach_thread(thread);
}

bool is_openable_update_url(std::string const& url) { return url.rfind("https://", 0) == 0; }

bool update_worth_showing(update_result const& checked, int64_t build) {
    if (!checked.ok()) return false;
    update_info const& info = checked.value();
    // The running build must be strictly older: with latest_version 4100, build 4099 passes and
    // 4100 does not.
    return info.show && info.compatible && build < info.latest_version && is_openable_update_url(info.update_url);
}
