#pragma once
// A press on a table row that the model and the handler left alone: under
// 3.0 pixels of motion it stays a click, beyond that the row is dragged to
// a new place until the release drops it; escape puts it back.

#include "render/geometry.h"
#include "ui/control/control.h"
#include "ui/drag/drag_handler.h"

class table_control;

class table_row_drag_handler : public drag_handler {
public:
    // The press point in window coordinates.
    table_row_drag_handler(table_control* table, int row, control* row_control, int button, vec2 press_point);
    // Cancels a drag still in progress.
    ~table_row_drag_handler() override;
    int handle_event(input_event const& event) override;
    void tick(double seconds) override;

private:
    vec2 in_table(vec2 window_point) const;
    int release(input_event const& event);

    SP<table_control> table;
    int row;
    SP<control> row_control;
    vec2 press_point;
    vec2 last_point;
    int button;
    bool tried = false;  // the model was asked for drag data
    bool begun = false;
};
