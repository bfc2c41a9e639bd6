#pragma once
// Runs callables later on one work queue (the main one). A cancelled
// time-out drops its callable at once, so what it captured goes then.

#include "platform/interfaces/window.h"

class work_queue;

class work_queue_timer_scheduler : public timer_scheduler {
public:
    explicit work_queue_timer_scheduler(work_queue* queue) : queue(queue) {}
    void post(function<void() &&> callable, int delay_ms) override;
    SP<px_timeout_work_proxy> set_timeout(function<void() &&> callable, int delay_ms) override;
    void cancel(SP<px_timeout_work_proxy>& timeout) override;

private:
    work_queue* queue;
};
