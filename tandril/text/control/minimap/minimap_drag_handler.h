#pragma once
// minimap_drag_handler: moves the main view while the minimap's box is
// dragged; Escape puts the view back where the drag began.

#include "core/ref_counted.h"
#include "render/geometry.h"
#include "ui/drag/drag_handler.h"

class tandril_minimap_control;
class TextBufferView;

class minimap_drag_handler : public drag_handler {
public:
    // `grab` is the pointer's offset inside the box.
    minimap_drag_handler(tandril_minimap_control* minimap, vec2 grab);
    ~minimap_drag_handler() override;

    int handle_event(input_event const& event) override;
    // Scrolls the main view for a pointer at window y.
    void move_to(double y);

private:
    SP<tandril_minimap_control> minimap;
    SP<TextBufferView> mini;
    SP<TextBufferView> main;
    vec2 grab;
    vec2 start;
};
