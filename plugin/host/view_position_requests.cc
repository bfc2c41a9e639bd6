/*
 * Answers plug-ins' questions about where things are in a view, and scrolls it: it relates points
 * to rows and columns, to lines and words, and to layout and window coordinates. Each request
 * looks the view up by id; when it is gone, the answer is zeros, an empty result or the region or
 * point passed in. Incoming points are clamped to the buffer before use. Lengths are device pixels
 * inside, divided by the control's UI scale on the way out and multiplied on the way in. Some
 * requests that depend on the viewport's size lay the window out first.
 */
#include "plugin/host/view_position_requests.h"

#include <algorithm>
#include <limits>

#include "plugin/host/clamped_positions.h"
#include "plugin/host/find_view_by_id.h"
#include "render/unicode_font.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/indentation_level.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/point_search.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selected_lines.h"
#include "ui/control/control.h"

namespace {

// A view without a control counts as scale 1. At scale 2 a device position of (30, 10) goes out as
// (15, 5), and from_ui turns it back.
double ui_scale_of(TextBufferView const& view) { return view.control ? view.control->ui_scale() : 1.0; }

wire_point to_ui(TextBufferView const& view, vec2 p) {
    double const scale = ui_scale_of(view);
    return {p.x / scale, p.y / scale};
}

vec2 from_ui(TextBufferView const& view, wire_point p) {
    double const scale = ui_scale_of(view);
    return {p.first * scale, p.second * scale};
}

// Holds values outside the 32-bit range at its ends instead of letting them wrap: 3000000000
// becomes 2147483647.
int32_t to_i32(int64_t n) {
    return int32_t(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

wire_row_col to_wire(int64_t row, int64_t column) { return {to_i32(row), to_i32(column)}; }

std::vector<SelectionRegion> regions_of(SelectionSet const& set) {
    std::vector<SelectionRegion> result;
    for (size_t i = 0; i < set.size(); ++i) result.push_back(set[i]);
    return result;
}

// The root of the view's control tree laid out, so that extents are real.
void lay_out_window(TextBufferView const& view) {
    // Needs a control that sits in a window; otherwise nothing is laid out and the sizes stay as
    // they are.
    if (!view.control || !view.control->window()) return;
    ::control* root = view.control;
    while (root->parent()) root = root->parent();
    // Starts from the root because a control's size depends on the layout of its parents.
    root->layout_if_needed();
}

// Scrolling depends on the viewport's size, which is (0, 0) before a first layout. A view with a
// size in either direction is left as it is, so the scroll requests do not ask for a layout each
// time.
void lay_out_if_never_laid_out(TextBufferView const& view) {
    if (view.viewport_size.x == 0 && view.viewport_size.y == 0) lay_out_window(view);
}

// Where the text area begins in the window, in device pixels.
vec2 text_origin_in_window(TextBufferView const& view) {
    // The caller must have checked view.control, which is followed here without a test.
    rect const box = view.control->rect_in_window();
    rect const area = view.text_area(view.gutter_width(), box.x0, box.y0, box.x1, box.y1);
    return {area.x0, area.y0};
}

// Shifts bind tighter than |, so each bool lands in its own bit: true, false, true gives 5.
uint32_t show_flags(bool bit0, bool bit1, bool bit2) { return uint32_t(bit0) | uint32_t(bit1) << 1 | uint32_t(bit2) << 2; }

}  // namespace

// Clamping first means that a point outside the text answers with the row and column of the
// nearest end.
wire_row_col api_view_row_col(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    row_column const at = view->buffer->row_col(clamp_point(*view->buffer, point));
    return to_wire(at.row, at.column);
}

wire_row_col api_view_row_col_utf16(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    row_column const at = view->buffer->row_col_utf16(clamp_point(*view->buffer, point));
    return to_wire(at.row, at.column);
}

wire_row_col api_view_row_col_utf8(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    row_column const at = view->buffer->row_col_utf8(clamp_point(*view->buffer, point));
    return to_wire(at.row, at.column);
}

// Negative rows and columns count as 0, so (-3, 5) is looked up as (0, 5). The result is clamped
// as well, whatever the buffer gives for a row past the last one. The UTF-16 and UTF-8 forms below
// follow the same steps.
int64_t api_view_text_point(uint32_t view_id, int32_t row, int32_t column, bool clamp_column) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? clamp_point(*view->buffer, view->buffer->text_point(std::max(row, 0), std::max(column, 0),
                                                                      clamp_column))
                : 0;
}

int64_t api_view_text_point_utf16(uint32_t view_id, int32_t row, int32_t column, bool clamp_column) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? clamp_point(*view->buffer, view->buffer->text_point_utf16(std::max(row, 0), std::max(column, 0),
                                                                            clamp_column))
                : 0;
}

int64_t api_view_text_point_utf8(uint32_t view_id, int32_t row, int32_t column, bool clamp_column) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? clamp_point(*view->buffer, view->buffer->text_point_utf8(std::max(row, 0), std::max(column, 0),
                                                                           clamp_column))
                : 0;
}

std::pair<int64_t, int64_t> api_view_code_units_at(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    code_unit_offsets const units = view->buffer->code_units_at(clamp_point(*view->buffer, point));
    // The order is UTF-8 first, then UTF-16, here and in the request for the totals.
    return {units.utf8, units.utf16};
}

std::pair<int64_t, int64_t> api_view_total_code_units(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    code_unit_offsets const units = view->buffer->total_code_units();
    return {units.utf8, units.utf16};
}

std::vector<SelectionRegion> api_view_lines(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    return regions_of(lines_of_region(*view, clamp_region(*view->buffer, region)));
}

std::vector<SelectionRegion> api_view_split_by_newlines(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    return regions_of(view->buffer->split_by_newlines(clamp_region(*view->buffer, region)));
}

// begin() and end() put the two ends in order, so a reversed region gives the same lines as a
// forward one.
SelectionRegion api_view_line_from_region(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return region;
    SelectionRegion const r = clamp_region(*view->buffer, region);
    return SelectionRegion(line_begin(*view, r.begin()), line_end(*view, r.end()));
}

// Differs from api_view_line_from_region only in where it ends: full_line_end instead of line_end.
SelectionRegion api_view_full_line_from_region(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return region;
    SelectionRegion const r = clamp_region(*view->buffer, region);
    return SelectionRegion(line_begin(*view, r.begin()), full_line_end(*view, r.end()));
}

// An empty region at the point stands for it, so clamping and the answer for a missing view come
// from the region request.
SelectionRegion api_view_line_from_point(uint32_t view_id, int64_t point) {
    return api_view_line_from_region(view_id, SelectionRegion(point, point));
}

SelectionRegion api_view_full_line_from_point(uint32_t view_id, int64_t point) {
    return api_view_full_line_from_region(view_id, SelectionRegion(point, point));
}

SelectionRegion api_view_word_from_point(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return SelectionRegion(point, point);
    SelectionRegion const word = word_from_point(*view, clamp_point(*view->buffer, point));
    return SelectionRegion(word.a, word.b);
}

// Widens each end to its own word and takes the outer bounds, whichever end comes first. In "foo
// bar", the region (5, 1) finds the words (4, 7) and (0, 3) and gives (0, 7).
SelectionRegion api_view_word_from_region(uint32_t view_id, SelectionRegion region) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return region;
    SelectionRegion const r = clamp_region(*view->buffer, region);
    SelectionRegion const first = word_from_point(*view, r.a);
    SelectionRegion const second = word_from_point(*view, r.b);
    return SelectionRegion(std::min(first.begin(), second.begin()), std::max(first.end(), second.end()));
}

SelectionRegion api_view_visible_region(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return SelectionRegion();
    // The text at two opposite corners of the viewport bounds the result. No layout is forced, so
    // before the first one the size is (0, 0) and both corners fall on the same point.
    vec2 const top_left = view->viewport_displayed;
    vec2 const bottom_right{top_left.x + view->viewport_size.x, top_left.y + view->viewport_size.y};
    return SelectionRegion(view->layout_to_text(top_left), view->layout_to_text(bottom_right));
}

SelectionRegion api_view_indented_region(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return SelectionRegion();
    SelectionRegion const block = indented_block(*view, clamp_point(*view->buffer, point), -1);
    return SelectionRegion(block.a, block.b);
}

int32_t api_view_indentation_level(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? to_i32(indentation_level(*view, clamp_point(*view->buffer, point))) : 0;
}

void api_view_show_point(uint32_t view_id, int64_t point, bool bit0, bool bit1, bool bit2) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    lay_out_if_never_laid_out(*view);
    show_point(*view, clamp_point(*view->buffer, point), show_flags(bit0, bit1, bit2));
}

void api_view_show_region(uint32_t view_id, SelectionRegion region, bool bit0, bool bit1, bool bit2) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    lay_out_if_never_laid_out(*view);
    SelectionRegion const r = clamp_region(*view->buffer, region);
    uint32_t const flags = show_flags(bit0, bit1, bit2);
    show_point(*view, r.a, flags);
    // The end b last, so that it is the one surely in view.
    if (r.b != r.a) show_point(*view, r.b, flags);
}

void api_view_show_point_at_center(uint32_t view_id, int64_t point, bool animate) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    lay_out_if_never_laid_out(*view);
    show_point_at_center(*view, clamp_point(*view->buffer, point), animate);
}

// Only the end b is centred; the end a plays no part.
void api_view_show_region_at_center(uint32_t view_id, SelectionRegion region, bool animate) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    lay_out_if_never_laid_out(*view);
    show_point_at_center(*view, clamp_point(*view->buffer, region.b), animate);
}

wire_point api_view_viewport_position(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? to_ui(*view, view->viewport_displayed) : wire_point{0, 0};
}

void api_view_set_viewport_position(uint32_t view_id, wire_point position, bool animate) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    vec2 const p = from_ui(*view, position);
    view->set_viewport_position(animate, p.x, p.y);
}

wire_point api_view_viewport_extents(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    // Done on each call, unlike in the scroll requests, because the size itself is the answer and
    // may be out of date.
    lay_out_window(*view);
    return to_ui(*view, view->viewport_size);
}

wire_point api_view_layout_extents(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {0, 0};
    lay_out_window(*view);
    return to_ui(*view, view->layout_extents());
}

wire_point api_view_text_to_layout(uint32_t view_id, int64_t point) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? to_ui(*view, view->text_to_layout(clamp_point(*view->buffer, point))) : wire_point{0, 0};
}

int64_t api_view_layout_to_text(uint32_t view_id, wire_point position) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->layout_to_text(from_ui(*view, position)) : 0;
}

// Takes the position to device pixels, then makes it relative to the text area. At scale 2 with
// the area at (40, 20), a window position of (50, 30) becomes (100, 60) and then (60, 40) before
// window_to_layout.
wire_point api_view_window_to_layout(uint32_t view_id, wire_point position) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view || !view->control) return {0, 0};
    vec2 const p = from_ui(*view, position);
    vec2 const origin = text_origin_in_window(*view);
    return to_ui(*view, view->window_to_layout({p.x - origin.x, p.y - origin.y}));
}

wire_point api_view_layout_to_window(uint32_t view_id, wire_point position) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view || !view->control) return {0, 0};
    vec2 const viewport = view->viewport_displayed;
    lay_out_window(*view);
    vec2 const p = from_ui(*view, position);
    // The left and top edges count as inside, the right and bottom ones do not: with the viewport
    // at x 0 and 100 wide, 0 is inside and 100 is outside. A position outside gets the same (0, 0)
    // as a missing view.
    bool const inside = p.x >= viewport.x && p.x < viewport.x + view->viewport_size.x && p.y >= viewport.y &&
                        p.y < viewport.y + view->viewport_size.y;
    if (!inside) return {0, 0};
    vec2 const origin = text_origin_in_window(*view);
    return to_ui(*view, {p.x + origin.x, p.y + origin.y});
}

double api_view_line_height(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->line_height().first / ui_scale_of(*view) : 0;
}

double api_view_em_width(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    // A style can lack its base font; the width is then 0, as for a missing view.
    if (!view || !view->style.base_font) return 0;
    return view->style.base_font->em_width() / ui_scale_of(*view);
}
