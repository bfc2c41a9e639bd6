#pragma once
// A window handler that takes every event and does nothing with it, so a
// test's handler overrides only the calls it watches.

#include <vector>

#include "platform/interfaces/window.h"

class idle_window_handler : public px_window_event_handler {
public:
    bool handle_event(input_event const&) override { return true; }
    void paint(px_render_context*, rect const*, int, rect) override {}
    void layout() override {}
    void update() override {}
    bool can_close() override { return true; }
    void close_requested(function<void(bool) &&> answer) override { std::move(answer)(true); }
    int cursor_at(double, double) override { return 0; }
    drag_answer drag_enter(std::vector<substring> const&, int, double, double) override { return {}; }
    drag_answer drag_motion(std::vector<substring> const&, int, double, double) override { return {}; }
    void drag_leave() override {}
    int drop(px_drag_drop_data const&, double, double) override { return 0; }
    void frame_tick(double) override {}
    px_input_client* input_client() override { return nullptr; }
};
