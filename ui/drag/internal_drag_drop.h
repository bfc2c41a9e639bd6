#pragma once
// The three sides of a drag that stays inside the program's own windows:
// the payload, the source it came from and the target a control offers
// while the pointer is over it. The operation that carries the payload
// owns it and the target; the source outlives the drag.

#include <string>
#include <vector>

#include "core/substring.h"

class control;

class internal_drag_drop_data {
public:
    virtual ~internal_drag_drop_data() = default;
    // The payload's data type names.
    virtual std::vector<std::string> types() = 0;
    // Hands out the payload object when the type is one of its own.
    virtual bool get(substring type, void** out) = 0;
};

class internal_drag_drop_source {
public:
    virtual ~internal_drag_drop_source() = default;
    // A target took the payload.
    virtual void drag_accepted() = 0;
    virtual void drag_cancelled() = 0;
    // Released where no target took it; screen coordinates of the release
    // minus the grab offset.
    virtual void dropped_outside(internal_drag_drop_data* payload, double x, double y) = 0;
};

// Coordinates are those of the target's window.
class internal_drag_drop_target {
public:
    virtual ~internal_drag_drop_target() = default;
    virtual void drag_over(internal_drag_drop_data*, double, double) {}
    virtual void drop(internal_drag_drop_data*, double, double) {}
    virtual void drag_left(internal_drag_drop_source*) {}
    // Seconds since the last tick.
    virtual void tick(double) {}
    // Whether it has anything to do on ticks just now.
    virtual bool wants_ticks() { return false; }
    virtual control* target_control() = 0;
};
