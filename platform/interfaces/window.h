#pragma once
// Where the toolkit and the native windows meet. Controls reach their native
// window through `window`; a native window hands every event, paint and
// layout request to its `px_window_event_handler`; the application learns of
// closing windows through `window_handler`; `window_factory` makes windows
// and `timer_scheduler` runs callables on the main thread later. All of it is
// used on the main thread only.

#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "render/geometry.h"

class control;
class drag_handler;
class key_binding_table;
class pointer_binding_table;
class px_input_client;
class px_render_context;
class px_timeout_work_proxy;
class window_handler;
struct input_event;
struct px_drag_drop_data;
struct px_window_t;

class px_window_event_handler;

class window {
public:
    virtual void set_handler(window_handler* handler) = 0;  // not owned
    virtual px_window_event_handler* event_handler() = 0;
    virtual void show(bool flag) = 0;
    // Closes once; later calls do nothing.
    virtual void close() = 0;
    virtual void invalidate_all() = 0;
    // In window content coordinates.
    virtual void invalidate(rect area) = 0;
    // Moves the painted pixels of the area (content coordinates) by `by`,
    // both in whole pixels, and paints only what that uncovers. False when
    // the window cannot; the caller invalidates instead.
    virtual bool scroll_pixels(rect /*area*/, vec2 /*by*/) { return false; }
    virtual void begin_drag(drag_handler* drag) = 0;
    virtual void end_drag() = 0;
    virtual bool is_dragging() = 0;
    // The cached resize handles are stale; they are collected again on use.
    virtual void invalidate_resize_handles() = 0;
    virtual void set_resize_handle_root(control* root) = 0;
    // The root is sized to the window.
    virtual void set_root_control(control* root) = 0;
    virtual control* root_control() = 0;
    // The window steps an animating control on every frame tick.
    virtual void start_animating(control* animated) = 0;
    virtual void stop_animating(control* animated) = 0;
    // Null once the native window has reported `closed`.
    virtual px_window_t* native_window() = 0;
    // Forgets a pending key chord.
    virtual void reset_key_input() = 0;
    // The native window has the keyboard focus.
    virtual bool is_active() = 0;
    // A control moved from the old area to the new (content coordinates).
    virtual void pointer_area_changed(rect old_area, rect new_area) = 0;
    virtual void set_key_bindings(key_binding_table* table) = 0;
    virtual key_binding_table* key_bindings() = 0;
    virtual void set_mouse_bindings(pointer_binding_table* table) = 0;
    virtual pointer_binding_table* mouse_bindings() = 0;
    // The table scroll bars look their presses up in.
    virtual void set_scroll_bar_bindings(pointer_binding_table* table) = 0;
    virtual pointer_binding_table* scroll_bar_bindings() = 0;
    virtual void set_user_data(void* data) = 0;  // not owned
    virtual void* user_data() = 0;
    // The native window's scale factor.
    virtual double scale_factor() { return 1.0; }
    // Asks the native window to take the keyboard focus.
    virtual void take_keyboard_focus() {}

protected:
    ~window() = default;
};

// A drag's answer: the accepted type and action; empty text and 0 refuse.
struct drag_answer {
    substring type;
    int action = 0;
};

// Owned by its native window, which deletes it when it goes. Never called
// after the native window has delivered `closed` and been freed.
class px_window_event_handler {
public:
    virtual ~px_window_event_handler() = default;
    // True when the event was consumed.
    virtual bool handle_event(input_event const& event) = 0;
    virtual void paint(px_render_context* context, rect const* dirty, int count, rect clip) = 0;
    // Before a paint, so the tree is laid out.
    virtual void layout() = 0;
    // After events and queue runs: restyle and lay out.
    virtual void update() = 0;
    // May the window close without asking? The platform never asks itself.
    virtual bool can_close() = 0;
    // The user asked to close; the continuation gets true to let the native
    // window be destroyed.
    virtual void close_requested(function<void(bool) &&> answer) = 0;
    virtual int cursor_at(double x, double y) = 0;
    // Offered types in order of preference. The platform reports every
    // motion through drag_motion and never calls drag_enter.
    virtual drag_answer drag_enter(std::vector<substring> const& types, int actions, double x, double y) = 0;
    virtual drag_answer drag_motion(std::vector<substring> const& types, int actions, double x, double y) = 0;
    virtual void drag_leave() = 0;
    // Returns the action taken.
    virtual int drop(px_drag_drop_data const& data, double x, double y) = 0;
    // Once per display frame while frame ticks run.
    virtual void frame_tick(double seconds) = 0;
    // The input-method client of the focused control, or null.
    virtual px_input_client* input_client() = 0;
};

// The application's view of its windows closing.
class window_handler {
public:
    virtual ~window_handler() = default;
    virtual bool can_close(window* closing) = 0;
    // Calls the continuation, true to let the native window be destroyed.
    virtual void close_requested(window* closing, function<void(bool) &&> answer) = 0;
    // The native window is gone.
    virtual void closed(window* gone) = 0;
};

class window_factory {
public:
    virtual ~window_factory() = default;
    // The flags are px_create_window's creation flags. Null on failure.
    virtual window* create_window(window* parent, char const* title, unsigned flags, control* root, double width,
                                  double height) = 0;
};

class timer_scheduler {
public:
    virtual ~timer_scheduler() = default;
    virtual void post(function<void() &&> callable, int delay_ms) = 0;
    virtual SP<px_timeout_work_proxy> set_timeout(function<void() &&> callable, int delay_ms) = 0;
    // The callable will not run.
    virtual void cancel(SP<px_timeout_work_proxy>& timeout) = 0;
};
