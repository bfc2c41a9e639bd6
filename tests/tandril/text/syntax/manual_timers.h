#pragma once
// A timer scheduler on a clock that stands still until the test moves it:
// callables fall due in order of due time (posting order on ties) and run
// inside advance().

#include <algorithm>
#include <utility>
#include <vector>

#include "core/main_thread_queue.h"
#include "platform/interfaces/window.h"

namespace test_support {

class manual_timers final : public timer_scheduler {
public:
    void post(function<void() &&> callable, int delay_ms) override { set_timeout(std::move(callable), delay_ms); }
    SP<px_timeout_work_proxy> set_timeout(function<void() &&> callable, int delay_ms) override {
        SP<px_timeout_work_proxy> proxy(new px_timeout_work_proxy);
        pending.push_back(item{now + delay_ms, next_order++, proxy, std::move(callable)});
        return proxy;
    }
    void cancel(SP<px_timeout_work_proxy>& timeout) override {
        if (timeout) timeout->cancelled.store(true);
    }

    // Moves the clock on by `ms`, running every callable that falls due.
    void advance(int64_t ms) {
        int64_t const until = now + ms;
        for (;;) {
            auto due = std::min_element(pending.begin(), pending.end(), [](item const& a, item const& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (due == pending.end() || due->due > until) break;
            now = due->due;
            item ready = std::move(*due);
            pending.erase(due);
            if (!ready.proxy->cancelled.load()) std::move(ready.callable)();
        }
        now = until;
    }
    // Callables still waiting that were not cancelled.
    unsigned long live() const {
        return static_cast<unsigned long>(
            std::count_if(pending.begin(), pending.end(), [](item const& i) { return !i.proxy->cancelled.load(); }));
    }
    int64_t time() const { return now; }

private:
    struct item {
        int64_t due;
        unsigned long order;
        SP<px_timeout_work_proxy> proxy;
        function<void() &&> callable;
    };
    int64_t now = 0;
    unsigned long next_order = 0;
    std::vector<item> pending;
};

}  // namespace test_support
