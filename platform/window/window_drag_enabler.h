#pragma once
// The first aspect: while a drag runs every pointer and key event goes to
// its handler first; a press on a splitter's resize handle starts one; a
// touch drag becomes a pointer drag; and the control that accepted a
// native drag and drop is tracked here.

#include <memory>
#include <vector>

#include "core/ref_counted.h"
#include "platform/interfaces/window.h"
#include "platform/window/window_aspect.h"
#include "ui/drag/drag_handler.h"
#include "ui/drag/resize_handle.h"

class control;
class window_impl;
class window_pointer_automata_aspect;
struct pointer_gesture_state;

class window_drag_enabler : public window_aspect {
public:
    window_drag_enabler(window_impl* w, window_pointer_automata_aspect* mouse_bindings);
    ~window_drag_enabler() override;
    bool handle_event(input_event const& event) override;
    void observe_event(input_event const& event) override;

    // A new drag replaces a running one.
    void begin_drag(drag_handler* drag);
    void end_drag();
    bool is_dragging() const { return active != nullptr; }
    drag_handler* active_drag() const { return active.get(); }
    void invalidate_resize_handles() { handles_stale = true; }
    void set_resize_handle_root(control* c);
    std::vector<resize_handle> const& resize_handles() const { return handles; }

    drag_answer drag_motion(std::vector<substring> const& types, int actions, double x, double y);
    void drag_leave();
    int drop(px_drag_drop_data const& data, double x, double y);

private:
    void refresh_handles();
    bool press_on_handles(input_event const& event);
    bool touch(input_event const& event);

    window_impl* win;
    window_pointer_automata_aspect* mouse_bindings;
    SP<drag_handler> active;
    std::vector<resize_handle> handles;
    SP<control> handle_root;
    bool handles_stale = true;
    std::unique_ptr<pointer_gesture_state> gestures;
    SP<control> drop_target;
};
