#pragma once
// text_drag_handler: what the window hands pointer events to after a press
// in the text. It selects by characters, words or lines while the button is
// held, extending the selection while the view scrolls under a pointer held
// outside; a press inside the selection waits to see whether the text is
// dragged away instead. One edit stays open while it selects, so a drag's
// selection changes form one edit.

#include <cstdint>

#include "render/geometry.h"
#include "tandril/text/token/selection/selection_set.h"
#include "ui/drag/drag_handler.h"

class tandril_text_control;
class TextBufferView;

struct text_drag_options {
    int button = 1;
    bool subtractive = false;
    bool extend = false;
    bool by_lines = false;
    bool by_words = false;
    vec2 press;  // window coordinates
    int64_t reveal = 0;
};

class text_drag_handler : public drag_handler {
public:
    text_drag_handler(tandril_text_control* control, SP<TextBufferView> view, text_drag_options const& options,
                      SelectionSet initial, SelectionRegion anchor);
    ~text_drag_handler() override;

    int handle_event(input_event const& event) override;
    int cursor() override;
    void tick(double now) override;

    bool selecting() const { return selecting_; }

private:
    void start_selecting();
    void update_selection(vec2 pointer);

    SP<tandril_text_control> control;
    SP<TextBufferView> view;
    text_drag_options options;
    int64_t press_position = 0;
    SelectionSet initial;
    SelectionRegion anchor;
    int64_t press_time = 0;
    bool selecting_ = false;
    bool has_pointer = false;
    vec2 last_pointer;
    vec2 scroll_at_update;
};
