// The resize-handle operations of control.

#include <utility>

#include "render/geometry_ops.h"
#include "render/ui_scale.h"
#include "ui/control/control.h"
#include "ui/drag/drag_resizer.h"
#include "ui/drag/resize_handle.h"

namespace {

rect moved(rect r, vec2 by) { return {r.x0 + by.x, r.y0 + by.y, r.x1 + by.x, r.y1 + by.y}; }

struct edge_range {
    double maximum;
    double factor;
    bool horizontal;
};

// Horizontal edges measure against the parent's width, vertical ones against
// its height; right and bottom edges move against the pointer.
edge_range range_of_edge(control const* c, int edge) {
    control const* parent = c->parent();
    rect const outer = parent ? parent->frame() : rect{};
    bool const horizontal = edge == 0 || edge == 1;
    double const extent = horizontal ? outer.x1 - outer.x0 : outer.y1 - outer.y0;
    return {extent - 50, edge == 1 || edge == 3 ? -1.0 : 1.0, horizontal};
}

double snap_inside(double snap, double minimum, double maximum) {
    return snap > minimum && snap < maximum ? snap : 0;
}

}  // namespace

void control::collect_resize_handles(std::vector<resize_handle>* out, vec2 origin, rect clip) {
    std::size_t const before = out->size();
    add_resize_handles(out, origin, clip);
    for (std::size_t i = before; i < out->size(); ++i) (*out)[i].area = intersect(moved((*out)[i].area, origin), clip);
    for (control* child = first_child(); child; child = child->next_sibling()) {
        rect const f = child->frame();
        vec2 const child_origin{origin.x + f.x0, origin.y + f.y0};
        child->collect_resize_handles(out, child_origin, intersect(clip, moved(f, origin)));
    }
}

SP<drag_handler> control::create_resize_drag(int, input_event const&) { return {}; }

void control::add_edge_resize_handle(int edge, int id, std::vector<resize_handle>* out, double current,
                                     double minimum) {
    double const maximum = range_of_edge(this, edge).maximum;
    if (current < minimum && maximum < current) return;
    double const t = to_device_pixels(3);
    rect const f = frame();
    resize_handle handle;
    if (edge == 0 || edge == 1) {
        double const at = edge == 0 ? f.x0 : f.x1;
        handle.area = {at - t, f.y0, at + t, f.y1};
        handle.cursor =
            (maximum > current ? resize_cursor_grow_x : 0) + (current > minimum ? resize_cursor_shrink_x : 0);
    } else {
        double const at = edge == 2 ? f.y0 : f.y1;
        handle.area = {f.x0, at - t, f.x1, at + t};
        handle.cursor =
            (maximum > current ? resize_cursor_grow_y : 0) + (current > minimum ? resize_cursor_shrink_y : 0);
    }
    handle.owner = parent();
    handle.id = id;
    out->push_back(std::move(handle));
}

SP<drag_handler> control::make_edge_resizer(double* target, int edge, input_event const& start, double minimum,
                                            double snap) {
    edge_range const r = range_of_edge(this, edge);
    return SP<drag_handler>(new drag_resizer(start, target, parent(), r.horizontal, minimum, r.maximum, r.factor,
                                             snap_inside(snap, minimum, r.maximum)));
}

SP<drag_handler> control::make_edge_resizer(function<double()> get, function<void(double)> set, int edge,
                                            input_event const& start, double minimum, double snap) {
    edge_range const r = range_of_edge(this, edge);
    return SP<drag_handler>(new drag_resizer(start, std::move(get), std::move(set), parent(), r.horizontal, minimum,
                                             r.maximum, r.factor, snap_inside(snap, minimum, r.maximum)));
}
