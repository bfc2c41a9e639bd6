/*
 * Converts text offsets to layout coordinates and moves the viewport just far enough to bring them
 * inside a band of the visible area. Folds at the point must be opened before the conversion,
 * since opening them can move it. Moves are offsets from viewport_target and, except when a point
 * is put at the top, are clamped to the scrollable range. For a whole selection, one caret is
 * chosen and handed to show_point.
 */
#include "tandril/text/view/scrolling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/unicode_font.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_folds.h"

namespace {

bool wraps_lines(ViewStyle const& style) { return style.word_wrap; }

double band_width(rect const& band) { return band.x1 - band.x0; }
double band_height(rect const& band) { return band.y1 - band.y0; }

void unfold_around(TextBufferView& view, int64_t point) { unfold(view, SelectionRegion(point, point)); }

void set_clamped_viewport(TextBufferView& view, double dx, double dy, bool animate) {
    // The inner max keeps the bounds in order when the limit is negative; std::clamp is undefined
    // for an upper bound below the lower.
    vec2 const limit = view.max_viewport_position();
    double const x = std::clamp(view.viewport_target.x + dx, 0.0, std::max(0.0, limit.x));
    double const y = std::clamp(view.viewport_target.y + dy, 0.0, std::max(0.0, limit.y));
    view.set_viewport_position(animate, x, y);
}

// Gives the change, not the new position: x = 500 against a right edge of 400 gives 100. Inside
// the band the answer is 0, or with prefer_zero the change that brings the viewport back to x = 0.
double horizontal_change(TextBufferView const& view, rect const& band, double x, bool prefer_zero) {
    if (x < band.x0) return x - band.x0;
    if (x > band.x1) return x - band.x1;
    return prefer_zero ? -view.viewport_target.x : 0;
}

bool band_holds(rect const& band, double x, double y) {
    return band.x0 <= x && x < band.x1 && band.y0 <= y && y < band.y1;
}

// Each axis counts the gap to the nearer edge and nothing between the edges, so a point 3 left of
// and 4 above the band is 5 away.
double distance_to_band(rect const& band, vec2 p) {
    double const dx = p.x < band.x0 ? band.x0 - p.x : p.x > band.x1 ? p.x - band.x1 : 0;
    double const dy = p.y < band.y0 ? band.y0 - p.y : p.y > band.y1 ? p.y - band.y1 : 0;
    return std::hypot(dx, dy);
}

}  // namespace

rect visible_band(TextBufferView const& view, bool with_margin) {
    double const line = view.line_height().first;
    rect band{view.viewport_target.x, view.viewport_target.y, view.viewport_target.x + view.viewport_size.x,
              view.viewport_target.y + view.viewport_size.y - line};
    if (with_margin) {
        band.y0 += view.style.scroll_context_lines * line;
        band.y1 -= view.style.scroll_context_lines * line;
    }
    if (!wraps_lines(view.style) && view.style.fonts.regular) band.x1 -= 3 * view.style.fonts.regular->em_width();
    // Context lines taller than the view would turn the band upside down; it collapses to its
    // middle instead, so 60 and 40 both become 50.
    if (band.y0 > band.y1) band.y0 = band.y1 = (band.y0 + band.y1) / 2;
    // Scaling comes after the margins are taken off and keeps the top left corner in place.
    band.x1 = band.x0 + band_width(band) * view.zoom_level;
    band.y1 = band.y0 + band_height(band) * view.zoom_level;
    return band;
}

void show_point(TextBufferView& view, int64_t point, uint32_t flags) {
    unfold_around(view, point);
    vec2 const at = view.text_to_layout(point);
    double const y = at.y - view.style.line_padding_top;
    rect const band = visible_band(view, !(flags & show_ignoring_context_lines));
    // The left edge is preferred only when the point would still fit in the band's width with the
    // viewport at x = 0.
    bool const prefer_zero = (flags & show_prefer_left_edge) && at.x < band_width(band);
    bool const animate = flags & show_animated;
    if (band_holds(band, at.x, y)) {
        // The point is shown already, so at most the horizontal position returns to 0; the
        // vertical one stays.
        if (prefer_zero) view.set_viewport_position(animate, 0, view.viewport_target.y);
        return;
    }
    double const margin = flags & show_centered ? band_height(band) / 2 : 0;
    double dy = 0;
    // For a band from 0 to 400 and y = 900, centering gives 900-400+200 = 700, which puts the
    // point at the band's middle; without it, 500 brings the point to the bottom edge.
    if (y < band.y0) dy = std::floor(y - band.y0 - margin);
    else if (y > band.y1) dy = std::floor(y - band.y1 + margin);
    set_clamped_viewport(view, horizontal_change(view, band, at.x, prefer_zero), dy, animate);
}

void show_point_at_center(TextBufferView& view, int64_t point, bool animate) {
    unfold_around(view, point);
    vec2 const at = view.text_to_layout(point);
    double const y = at.y - view.style.line_padding_top;
    rect const band = visible_band(view, true);
    // There is no test for a point already shown, so this moves the viewport even then.
    double const dy = std::floor(y - band.y0 - band_height(band) / 2);
    set_clamped_viewport(view, horizontal_change(view, band, at.x, false), dy, animate);
}

void scroll_point_to_top(TextBufferView& view, int64_t point) {
    unfold_around(view, point);
    view.set_viewport_position(true, 0, view.text_to_layout(point).y - view.style.line_padding_top);
}

void show_region(TextBufferView& view, SelectionRegion region, uint32_t flags) {
    // The caret end b comes last, so it wins when the band cannot hold both ends.
    show_point(view, region.a, flags);
    if (region.b != region.a) show_point(view, region.b, flags);
}

void show_selection(TextBufferView& view, SelectionSet const& selection, uint32_t flags) {
    if (selection.empty()) return;
    rect band = visible_band(view, true);
    // show_point takes the line padding off y; here the band moves down by it instead, so the raw
    // layout positions below can be compared directly.
    band.y0 += view.style.line_padding_top;
    band.y1 += view.style.line_padding_top;

    std::vector<SelectionRegion> const& regions = selection.regions();
    size_t const count = regions.size();
    size_t from = 0, to = count;
    // The carets near the band; a lone caret is the one to show whatever the
    // band holds, and typing should not pay two hit tests for it.
    if (count > 1) {
        // The binary searches rely on the regions being in text order.
        int64_t const first_shown = view.layout_to_text({band.x0, band.y0});
        int64_t const last_shown = view.layout_to_text({band.x1, band.y1});
        auto const first = std::lower_bound(regions.begin(), regions.end(), first_shown,
                                            [](SelectionRegion const& r, int64_t p) { return r.b < p; });
        auto const past = std::upper_bound(regions.begin(), regions.end(), last_shown,
                                           [](int64_t p, SelectionRegion const& r) { return p < r.b; });
        from = static_cast<size_t>(first - regions.begin());
        to = std::max(from, static_cast<size_t>(past - regions.begin()));
        // One neighbour on each side joins the candidates. This also keeps the range from being
        // empty when no caret lies between the two hits, so regions[from] exists.
        if (from > 0) --from;
        if (to < count) ++to;
    }

    SelectionRegion const* nearest = &regions[from];
    double nearest_distance = std::numeric_limits<double>::infinity();
    for (size_t i = from; i < to; ++i) {
        vec2 const caret = view.text_to_layout(regions[i].b);
        if (band_holds(band, caret.x, caret.y)) return;
        double const distance = distance_to_band(band, caret);
        if (distance < nearest_distance) {
            nearest_distance = distance;
            nearest = &regions[i];
        }
    }
    show_point(view, nearest->b, flags);
}

void show_view_selection(TextBufferView& view, uint32_t flags) { show_selection(view, view.selection(), flags); }
