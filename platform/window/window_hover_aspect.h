#pragma once
// Tells the control under a pointer that rests for 400 ms (hover rest).
// Never consumes an event.

#include "core/main_thread_queue.h"
#include "core/ref_counted.h"
#include "platform/window/window_aspect.h"

class px_timeout_work_proxy;
class timer_scheduler;
class window_impl;

class window_hover_aspect : public window_aspect {
public:
    window_hover_aspect(window_impl* w, timer_scheduler* timers);
    ~window_hover_aspect() override;
    bool handle_event(input_event const& event) override;
    void observe_event(input_event const& event) override;

private:
    void cancel();

    window_impl* win;
    timer_scheduler* timers;
    SP<px_timeout_work_proxy> rest_timer;
    double rest_x = 0, rest_y = 0;
};
