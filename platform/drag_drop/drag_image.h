#pragma once
// The image under the pointer during a drag of ours: a drawing area given
// to GTK as the drag icon, painted by the payload through the software
// render context.

struct _GdkDragContext;
struct _GtkWidget;
struct px_drag_drop_data;

class drag_image {
public:
    // The payload outlives the image.
    drag_image(_GdkDragContext* context, px_drag_drop_data const* payload);
    ~drag_image();
    drag_image(drag_image const&) = delete;
    drag_image& operator=(drag_image const&) = delete;

    void show(bool visible);

private:
    _GtkWidget* area;
};
