#pragma once
// rect_drag_handler: a column selection while the button is held, one
// region per row between the press and the pointer. The press opened an
// edit, which this handler ends when it goes.

#include <cstdint>
#include <vector>

#include "render/geometry.h"
#include "tandril/text/token/selection/selection_set.h"
#include "ui/drag/drag_handler.h"

class tandril_text_control;
class TextBufferView;

// The regions of a column selection from (x0, y0) to (x1, y1) in layout
// coordinates, row by row from the start row; empty rows are dropped when
// any row is not empty.
std::vector<SelectionRegion> column_regions(TextBufferView const& view, vec2 from, vec2 to);

class rect_drag_handler : public drag_handler {
public:
    rect_drag_handler(tandril_text_control* control, int button, SP<TextBufferView> view, bool subtractive,
                      vec2 start_layout, vec2 press);
    ~rect_drag_handler() override;

    int handle_event(input_event const& event) override;
    int cursor() override;
    void tick(double now) override;

private:
    void apply();

    SP<tandril_text_control> control;
    int button;
    SP<TextBufferView> view;
    vec2 start;
    SelectionSet initial;
    bool subtractive;
    vec2 latest;
    vec2 at_update;
    vec2 scroll_at_update;
};
