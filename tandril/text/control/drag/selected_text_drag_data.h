#pragma once
// selected_text_drag_data: the payload of the selected text dragged to the
// platform. The dragged regions live in the view's region store under key
// 4, so that a drop into the same buffer moves them; the drag keeps one
// edit open from its start to its end, so such a move is one undo step.
// The edit closes when the platform deletes the payload (the drag ended,
// was cancelled or never started) or when the control leaves its window.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "platform/interfaces/drag_drop_data.h"

class tandril_text_control;
class TextBufferView;

class selected_text_drag_data : public px_drag_drop_data {
public:
    selected_text_drag_data(SP<tandril_text_control> owner, SP<TextBufferView> view);
    ~selected_text_drag_data() override;

    vec2 hot_spot() const override { return {0, 0}; }
    vec2 image_size() const override { return {0, 0}; }
    void draw_image(px_render_context*, double, double, double, double) const override {}
    std::vector<substring> targets() const override;
    int actions() const override { return px_drag_copy | px_drag_move; }
    // The dragged texts joined by line feeds, for text types only.
    bool get_text(substring type, std::string* text) const override;
    bool get_data(substring, uint64_t*) const override { return false; }
    // Erases the dragged text after a move.
    void delete_data(substring type) override;

    // Closes the drag's edit and forgets the dragged regions; later calls
    // and the destructor do nothing more.
    void end();
    bool ended() const { return !view; }

private:
    SP<tandril_text_control> owner;
    SP<TextBufferView> view;
};
