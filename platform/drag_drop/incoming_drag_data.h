#pragma once
// A drop from another program (or another window of ours) as a payload:
// the GDK drag context and the selection data that arrived. No image, and
// nothing to delete. Valid while GTK's "drag-data-received" runs.

#include "platform/interfaces/drag_drop_data.h"

struct _GdkDragContext;
struct _GtkSelectionData;

class incoming_drag_data : public px_drag_drop_data {
public:
    incoming_drag_data(_GdkDragContext* context, _GtkSelectionData const* selection)
        : context(context), selection(selection) {}

    vec2 hot_spot() const override { return {0, 0}; }
    vec2 image_size() const override { return {0, 0}; }
    void draw_image(px_render_context*, double, double, double, double) const override {}
    std::vector<substring> targets() const override;
    int actions() const override;
    bool get_text(substring type, std::string* text) const override;
    bool get_data(substring type, uint64_t* value) const override;
    void delete_data(substring) override {}

private:
    _GdkDragContext* context;
    _GtkSelectionData const* selection;
};

// The names of the context's targets, interned for the process's life.
std::vector<substring> drag_context_targets(_GdkDragContext* context);
// The context's GDK actions as px_drag_copy and px_drag_move bits.
int drag_context_actions(_GdkDragContext* context);
