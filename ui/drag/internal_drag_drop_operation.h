#pragma once
// Carries a payload from a control to a drop target anywhere in the
// program's own windows. It is the drag handler of the window where the
// drag began, works in screen coordinates, shows a picture of the dragged
// control in a small window that follows the pointer, and talks to one
// target at a time: the one a control under the pointer offered, kept while
// the pointer stays within a margin of that control.

#include <memory>

#include "render/geometry.h"
#include "ui/drag/drag_handler.h"
#include "ui/drag/internal_drag_drop.h"

class control;
class drag_desktop;
class window;
class window_factory;

// Creation flags of the drag image's window.
inline constexpr unsigned drag_image_window_flags = 0x119;

class internal_drag_drop_operation : public drag_handler {
public:
    // The payload becomes the operation's. The source must outlive it;
    // keep_source, when given, is held until the end to make sure.
    internal_drag_drop_operation(window* origin, drag_desktop* desktop, control* dragged, window_factory* factory,
                                 internal_drag_drop_source* source, std::unique_ptr<internal_drag_drop_data> payload,
                                 vec2 pointer_on_screen, vec2 grab_offset, SP<ref_counted> keep_source = nullptr);
    ~internal_drag_drop_operation() override;

    int handle_event(input_event const& event) override;
    void tick(double seconds) override;
    bool wants_ticks() override;

    // Null when the factory made none.
    window* image_window() const { return image_window_; }
    internal_drag_drop_target* target() const { return target_.get(); }

private:
    int on_motion(vec2 screen_point);
    int on_release(vec2 screen_point);
    vec2 to_screen(double x, double y);
    window* window_at_screen_point(vec2 p);
    rect screen_rect(window* w);
    // The target's control, when it is still in an open window.
    window* target_window();
    void leave_target();
    void show_image(bool shown);
    // Restarts the tick clock when the target starts wanting ticks.
    void note_tick_wish();

    window* origin_;
    drag_desktop* desktop_;
    window* image_window_ = nullptr;
    internal_drag_drop_source* source_;
    SP<ref_counted> keep_source_;
    std::unique_ptr<internal_drag_drop_data> payload_;
    vec2 grab_offset_;
    std::unique_ptr<internal_drag_drop_target> target_;
    double last_tick_;
    bool ticks_wanted_ = false;
};

// Makes the operation the window's drag handler and places image and
// target at once. The pointer is in the window's coordinates.
void start_internal_drag(window* w, drag_desktop* desktop, control* dragged, window_factory* factory,
                         internal_drag_drop_source* source, std::unique_ptr<internal_drag_drop_data> payload,
                         vec2 pointer, vec2 grab_offset, SP<ref_counted> keep_source = nullptr);
