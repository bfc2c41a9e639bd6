#pragma once
// What completion tests run under: the main queue on a virtual clock that
// starts at 1000 ms and moves only when the test moves it, and a status line
// (kept by the first of these alive at once). Both are undone at the end,
// the queue emptied.

#include <cstdint>

#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"

struct stepped_completion_clock {
    stepped_completion_clock() {
        now_ms = 1000;
        px_main_work_queue().set_clock(read);
        owns_notifications = !has_notification_manager();
        if (owns_notifications) set_notification_manager(new NotificationManager(true));
        notification_manager()->clear_status();
    }
    ~stepped_completion_clock() {
        px_main_work_queue().clear();
        px_main_work_queue().set_clock(time_now_milliseconds);
        if (owns_notifications) destroy_notification_manager();
    }
    stepped_completion_clock(stepped_completion_clock const&) = delete;
    stepped_completion_clock& operator=(stepped_completion_clock const&) = delete;

    static int64_t read() { return now_ms; }
    static inline int64_t now_ms = 0;
    bool owns_notifications = false;
};
