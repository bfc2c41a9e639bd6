#include "core/work_queue.h"

#include <sched.h>

#include <algorithm>

#include "core/clock.h"

work_queue::~work_queue() { clear(); }

void work_queue::attach_runner(work_queue_runner* r) {
    bool told;
    {
        lock_guard hold(&lock);
        runner = r;
        // Items that came while no runner was attached are not left waiting
        // for the next push.
        told = r && !items.empty();
        if (told) notifying.fetch_add(1, std::memory_order_relaxed);
    }
    if (told) {
        r->item_added();
        notifying.fetch_sub(1, std::memory_order_release);
    }
}

void work_queue::detach_runner() {
    {
        lock_guard hold(&lock);
        runner = nullptr;
    }
    // Pushes that read the old runner under the lock are still telling it;
    // item_added() is short.
    while (notifying.load(std::memory_order_acquire) != 0) sched_yield();
}

void work_queue::push_delayed(work_item* item, int delay_ms) {
    int64_t const due = delay_ms == 0 ? 0 : clock.load(std::memory_order_relaxed)() + delay_ms;
    work_queue_runner* told;
    {
        lock_guard hold(&lock);
        if (!items.empty() && items.back().first != 0) {
            auto later = std::upper_bound(items.begin(), items.end(), due,
                                          [](int64_t d, due_item const& entry) { return d < entry.first; });
            items.insert(later, {due, item});
        } else {
            items.push_back({due, item});
        }
        told = runner;
        if (told) notifying.fetch_add(1, std::memory_order_relaxed);
    }
    // Outside the lock, so that the woken runner does not find it taken.
    if (told) {
        told->item_added();
        notifying.fetch_sub(1, std::memory_order_release);
    }
}

void work_queue::push_delayed(function<void() &&>&& callable, int delay_ms) {
    push_delayed(new function_item(std::move(callable)), delay_ms);
}

void work_queue::push_delayed(void (*callback)(void*), void* argument, int delay_ms) {
    push_delayed(new callback_work_item(callback, argument), delay_ms);
}

void work_queue::extract_ready_items(std::vector<due_item>* out, int64_t* next_due) {
    out->clear();
    lock_guard hold(&lock);
    if (!items.empty() && items.back().first != 0) {
        int64_t const now = clock.load(std::memory_order_relaxed)();
        auto later = std::upper_bound(items.begin(), items.end(), now,
                                      [](int64_t t, due_item const& entry) { return t < entry.first; });
        out->assign(items.begin(), later);
        items.erase(items.begin(), later);
        *next_due = items.empty() ? 0 : items.front().first;
    } else {
        // Only immediate work: hand the whole list over without copying.
        out->swap(items);
        *next_due = 0;
    }
}

void work_queue::set_clock(int64_t (*now)()) { clock.store(now, std::memory_order_relaxed); }

void work_queue::clear() {
    std::vector<due_item> doomed;
    for (;;) {
        {
            lock_guard hold(&lock);
            doomed.swap(items);
        }
        if (doomed.empty()) return;
        // Outside the lock: a destructor may push to this queue.
        for (auto& entry : doomed) delete entry.second;
        doomed.clear();
    }
}
