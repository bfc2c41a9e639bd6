#pragma once
// work_queue: a thread-safe list of pending work items ordered by due time.
// Any thread pushes; one runner takes out the items whose time has come and
// runs them in order. Due times are monotonic milliseconds
// (time_now_milliseconds); due time 0 means as soon as possible, so immediate
// items come before delayed ones, and items of equal due time keep the order
// they were pushed in.

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/function.h"
#include "core/mutex.h"
#include "core/work_item.h"

// Told after every push so that it can wake whatever runs the queue.
class work_queue_runner {
public:
    virtual ~work_queue_runner() = default;
    // Called by the pushing thread after the item is in the queue. Keep it
    // short (count, signal, write a byte): detach_runner() waits for it.
    virtual void item_added() = 0;
};

class work_queue {
public:
    using due_item = std::pair<int64_t, work_item*>;

    work_queue() = default;
    // Deletes the items that never ran; the runner is not touched.
    ~work_queue();
    work_queue(work_queue const&) = delete;
    work_queue& operator=(work_queue const&) = delete;

    // A runner attached to a queue that holds items is told at once. Once
    // detach_runner() returns, no push is still telling the old runner or
    // will tell it again, so it may be destroyed while producers push.
    void attach_runner(work_queue_runner* runner);
    void detach_runner();

    // The queue takes ownership of the item. A delay of 0 makes it immediate;
    // a negative delay gives a due time in the past.
    void push(work_item* item) { push_delayed(item, 0); }
    void push_delayed(work_item* item, int delay_ms);
    void push(function<void() &&>&& callable) { push_delayed(std::move(callable), 0); }
    void push_delayed(function<void() &&>&& callable, int delay_ms);
    void push(void (*callback)(void*), void* argument) { push_delayed(callback, argument, 0); }
    void push_delayed(void (*callback)(void*), void* argument, int delay_ms);

    // Replaces *out with every item whose time has come, in queue order, and
    // sets *next_due to the due time of the first item left (0 when none).
    // The caller owns the extracted items: it runs each, then deletes it.
    void extract_ready_items(std::vector<due_item>* out, int64_t* next_due);

    // Deletes every pending item without running it. Items whose destructors
    // push again are deleted too.
    void clear();

    // The clock that due times are read from (time_now_milliseconds unless
    // replaced); tests set a virtual one before pushing timed items.
    void set_clock(int64_t (*now)());

private:
    mutex lock;
    work_queue_runner* runner = nullptr;  // read and written under `lock`
    std::vector<due_item> items;          // ascending due times
    std::atomic<int64_t (*)()> clock{time_now_milliseconds};
    // Pushes between reading `runner` and returning from its item_added().
    std::atomic<int> notifying{0};
};
