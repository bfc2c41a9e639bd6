#pragma once
// Turns pointer motion over a resize handle into a new size: snapping to a
// preferred value, clamped to a range, whole pixels for plain factors.

#include "core/function.h"
#include "ui/drag/drag_handler.h"

class control;

class drag_resizer : public drag_handler {
public:
    using getter = function<double()>;
    using setter = function<void(double)>;

    // A double click (click count 2) sets the snap value (0 when there is
    // none) at once and the drag is finished.
    drag_resizer(input_event const& start, double* target, control* to_layout, bool horizontal, double minimum,
                 double maximum, double factor, double snap);
    drag_resizer(input_event const& start, getter get, setter set, control* to_layout, bool horizontal,
                 double minimum, double maximum, double factor, double snap);

    int handle_event(input_event const& event) override;
    int cursor() override { return cursor_code; }

private:
    void begin(input_event const& start);
    double current() { return target ? *target : get(); }
    void store(double v);
    int cursor_for(double v) const;

    double* target = nullptr;
    getter get;
    setter set;
    control* to_layout;  // no reference: the drag never outlives its window's tree
    bool horizontal;
    double minimum, maximum, factor, snap;
    double start_value = 0;
    double start_x = 0, start_y = 0;
    int cursor_code = 0;
    bool finished = false;
};
