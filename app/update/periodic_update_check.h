#pragma once
// The daily check: due about once a day by the session's next-check time,
// never while one runs or an update window is open; a newer build is handed
// to `show`, and anything else is logged and dropped. Main thread only.

#include <cstdint>
#include <string>

#include "app/update/update_fetch.h"
#include "core/ref_counted.h"

class periodic_update_check : public ref_counted {
public:
    // `request` names the server; its path is the request path without the
    // time, which each check appends.
    periodic_update_check(http_request request, int64_t build) : request_(std::move(request)), build_(build) {}

    // At the end of start-up and when a window gains the focus: starts a
    // check when `enabled` and one is due at `now`, moving *next on.
    // Answers whether a check started.
    bool maybe_check(int64_t now, int64_t* next, bool enabled);

    // Where a newer build goes (the update window).
    function<void(update_info const&)> show;
    // While set, no check starts.
    bool window_open = false;
    bool running() const { return running_; }

private:
    http_request request_;
    int64_t build_;
    bool running_ = false;
};
