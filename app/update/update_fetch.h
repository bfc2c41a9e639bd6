#pragma once
// One update check: the HTTPS GET of the manifest, bounded, parsed and read
// as untrusted input, on a thread of its own, its answer handed to the main
// thread. Nothing downloaded is ever run: the answer only tells the user of
// a newer build, and only an "https://" address it names is opened.

#include <cstdint>
#include <string>

#include "app/update/update_manifest.h"
#include "core/function.h"
#include "core/http_client.h"

using update_result = result<update_info, basic_error>;

// The largest manifest read; a longer answer counts as none.
inline constexpr uint64_t update_manifest_limit = uint64_t(1) << 20;

// The request path with "&now=" and the Unix time in seconds appended.
std::string update_check_url(std::string const& path, int64_t now);

// The GET over HTTPS only, as "corvane-version-check/3.0": "Unable to fetch
// update url contents" for no answer (or one past the limit), "Unable to
// parse notification. " and the parse error for one that is no JSON.
result<value, basic_error> blocking_check_for_update(http_request request);

// The C library this program runs on.
platform_version system_platform_version();

// The GET and the manifest read together.
update_result fetch_update_info(http_request const& request, char const* build, platform_version system);

// Runs the check on a detached thread named "fetch_update_info"; `done`
// hears the result on the main thread, never sooner than 200 ms after the
// start.
void start_update_check(http_request request, std::string build, function<void(update_result const&) &&> done);

// Whether a periodic check tells the user: a newer build than `build`,
// shown, compatible, at an "https://" address.
bool update_worth_showing(update_result const& checked, int64_t build);

// Only such addresses are handed to the desktop's browser.
bool is_openable_update_url(std::string const& url);
