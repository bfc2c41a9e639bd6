/*
 * Draws a finished layout and answers position queries on it, without laying anything out again.
 * Painting goes from the boxes to the lines, scaling each rect from layout units to the context's
 * coordinates before it is compared with the visible area. The queries work on the unscaled rects
 * and search backwards, so that what was painted later is found first. The one thing painting
 * changes in the layout is the shaped text cached in its runs.
 */
#include "html/paint_layout.h"

#include "html/dom_node.h"
#include "html/engine_interfaces.h"
#include "html/html_names.h"
#include "render/font_entry.h"
#include "render/render_context.h"
#include "render/ui_scale.h"

namespace minihtml {

namespace {

rect scaled(rect const& r, double s) { return {r.x0 * s, r.y0 * s, r.x1 * s, r.y1 * s}; }

bool outside(rect const& r, rect const& visible) {
    return r.x1 < visible.x0 || r.x0 > visible.x1 || r.y1 < visible.y0 || r.y0 > visible.y1;
}
bool outside_horizontally(rect const& r, rect const& visible) { return r.x1 < visible.x0 || r.x0 > visible.x1; }
bool outside_vertically(rect const& r, rect const& visible) { return r.y1 < visible.y0 || r.y0 > visible.y1; }

// Half-open on both axes, so a point on a shared edge belongs to one rect only: x = 10 is outside
// 0 to 10 and inside 10 to 20. An empty rect holds no point.
bool contains(rect const& r, double x, double y) { return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1; }

void paint_box(layout_box const& box, rect r, uint32_t colour, layout_paint const& paint) {
    double const s = paint.scale;
    r = pixel_round_out(paint.context->device_scale(), r);
    bool const rounded = box.radii[0] != 0 || box.radii[1] != 0 || box.radii[2] != 0 || box.radii[3] != 0;
    if (rounded || box.borders.has_visible_border()) {
        ::border_style borders = box.borders;
        // The widths are scaled in a copy, since the layout is painted again and must keep its
        // unscaled values.
        for (float& w : borders.widths) w = float(w * s);
        paint.context->draw_bordered_rect(swap_red_blue(colour), borders, r, float(box.radii[0] * s),
                                          float(box.radii[1] * s), float(box.radii[2] * s), float(box.radii[3] * s));
    } else {
        paint.context->fill_rect(rect_style(swap_red_blue(colour)), r);
    }
}

// The run's rect scaled and rounded outwards, or false when it is culled.
bool run_rect(layout_run const& run, layout_paint const& paint, rect* out) {
    *out = pixel_round_out(paint.context->device_scale(), scaled(run.r, paint.scale));
    // Only the horizontal test is needed here, because paint_layout has already culled the whole
    // line vertically.
    return !outside_horizontally(*out, paint.visible);
}

bool is_image_run(layout_run const& run) {
    // Empty inline blocks have no text either, so the element decides. A true result guarantees an
    // img with a src, which the cast and the dereference in paint_line rely on.
    if (run.text.begin != run.text.end) return false;
    auto const* e = dynamic_cast<element_node const*>(run.element);
    return e && e->tag == name_img && e->attribute(name_src);
}

void paint_line(layout_line const& line, layout_paint const& paint) {
    px_render_context* context = paint.context;
    double const s = paint.scale;
    rect r;
    context->begin_rect_batch();
    for (layout_run const& run : line.runs) {
        if (!is_image_run(run) || !run_rect(run, paint, &r) || !paint.images) continue;
        auto const* e = static_cast<element_node const*>(run.element);
        paint.images->draw_image(context, *e->attribute(name_src), scaled(run.r, s));
    }
    context->end_rect_batch();
    context->begin_line_batch();
    for (layout_run const& run : line.runs) {
        if (run.text.begin == run.text.end || run.style->text_decoration != 1 || !run_rect(run, paint, &r)) continue;
        double const ascent = run.style->face ? run.style->face->ascent() : 0;
        // The offset of 2 is added after scaling: a top of 10 and an ascent of 12 at scale 2 give
        // 20 + 24 + 2 = 46. A style without a face counts as ascent 0.
        double const y = run.r.y0 * s + ascent * s + 2;
        line_style style;
        style.colour = swap_red_blue(run.style->color);
        style.width = 1;
        context->draw_line(style, run.r.x0 * s, y, run.r.x1 * s, y);
    }
    context->end_line_batch();
    context->begin_glyph_batch();
    for (layout_run const& run : line.runs) {
        if (run.text.begin == run.text.end || !run.style->face || !run_rect(run, paint, &r)) continue;
        font_entry* font = run.style->face->platform_font();
        if (!font) continue;
        // Shaping is done on the first visible paint and repeated only when the face hands out a
        // different font, so the glyphs always match the font passed to draw_glyphs. The deleter
        // lets the shared pointer own the shaped run.
        if (!run.shaped || run.shaped_font != font) {
            run.shaped.reset(font->shape_text(run.text.begin, run.text.end), glyph_run_free());
            run.shaped_font = font;
        }
        context->draw_glyphs(font, swap_red_blue(run.style->color), run.shaped.get(), 0, run.r.x0 * s, run.r.y0 * s);
    }
    context->end_glyph_batch();
}

}  // namespace

void paint_layout(html_layout const& layout, layout_paint const& paint) {
    double const s = paint.scale;
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        layout_box const& box = layout.boxes[i];
        rect r = scaled(box.r, s);
        uint32_t colour = box.background;
        // The first box is taken as the root's. Its background then fills the whole control, even
        // where the content is shorter, and control_area is already scaled, so it must not be
        // multiplied by s. The swap comes before the culling so that the larger rect is the one
        // tested.
        if (i == 0 && paint.root_background_visible) {
            r = paint.control_area;
            colour = paint.root_background;
        }
        if (outside(r, paint.visible)) continue;
        paint_box(box, r, colour, paint);
    }
    for (layout_line const& line : layout.lines) {
        if (outside_vertically(scaled(line.r, s), paint.visible)) continue;
        paint_line(line, paint);
    }
}

dom_node* hit_test_layout(html_layout const& layout, double x, double y) {
    for (size_t l = layout.lines.size(); l-- > 0;) {
        layout_line const& line = layout.lines[l];
        // Going upwards, a line that ends above y ends the search, which relies on the lines being
        // stored from top to bottom. A point between two runs falls through to earlier lines and
        // then to the boxes.
        if (y > line.padded.y1) break;
        if (!contains(line.padded, x, y)) continue;
        for (layout_run const& run : line.runs) {
            if (contains(run.padded, x, y)) return run.element;
        }
    }
    for (size_t b = layout.boxes.size(); b-- > 0;) {
        // Boxes are in painting order, not by y: a later inner box may end
        // above a point that an earlier outer box holds.
        layout_box const& box = layout.boxes[b];
        if (contains(box.r, x, y)) return box.element;
    }
    return nullptr;
}

rect line_span_at(html_layout const& layout, double x, double y) {
    for (size_t l = layout.lines.size(); l-- > 0;) {
        layout_line const& line = layout.lines[l];
        // The bottom is not tested: with lines at 0 to 20 and 20 to 40, both y = 25 and y = 100
        // give 20 to 40.
        if (line.r.y0 <= y) return {x, line.r.y0, x, line.r.y1};
    }
    return {x, y, x, y};
}

}  // namespace minihtml
