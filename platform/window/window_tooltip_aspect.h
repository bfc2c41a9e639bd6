#pragma once
// Tool-tip windows: the tip of the control under a pointer that rests
// 650 ms on it (and at least 618 ms since the pointer reached it) opens in
// a window of its own below the control, kept on the monitor. Once one has
// shown, the next control's tip shows at once, until the pointer has been
// over nothing for a while. Never consumes an event.

#include <cstdint>

#include "core/main_thread_queue.h"
#include "core/ref_counted.h"
#include "platform/interfaces/window.h"
#include "platform/window/window_aspect.h"

class control;
class default_window_factory;
class window_impl;

class window_tooltip_aspect : public window_aspect, public window_handler {
public:
    window_tooltip_aspect(window_impl* w, timer_scheduler* timers, default_window_factory* factory);
    ~window_tooltip_aspect() override;
    bool handle_event(input_event const& event) override;
    void observe_event(input_event const& event) override;

    // --- window_handler of the tip's window
    bool can_close(window*) override { return true; }
    void close_requested(window*, function<void(bool) &&> answer) override { std::move(answer)(true); }
    void closed(window* gone) override;

    window* tool_tip_window() const { return tip_window; }

private:
    void moved(double x, double y);
    void hide();
    void show();
    void close_tip_window();
    void restart_timer(bool show_check);
    bool rested_long_enough() const;

    window_impl* win;
    timer_scheduler* timers;
    SP<px_timeout_work_proxy> timer;
    default_window_factory* factory;
    bool tool_tip_mode = false;
    double x = 0, y = 0;
    control* current = nullptr;  // compared only
    void const* identity = nullptr;
    int64_t change_time = 0;
    window* tip_window = nullptr;
};
