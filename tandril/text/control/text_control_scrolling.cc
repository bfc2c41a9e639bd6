// The text control as a scroll area's content: the area tells it what it
// shows and asks it where to stand; the position it answers follows an
// anchor line, so the same text stays in view while the text above it
// changes.

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/color_models.h"
#include "render/unicode_font.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/fold_data.h"
#include "tandril/text/view/line_helpers.h"

namespace {

bool wraps_at_viewport(ViewStyle const& style) { return style.word_wrap && style.wrap_width == 0; }

// The start of the point's line, moved out of every fold that hides it.
int64_t anchor_line_start(TextBufferView const& view, int64_t point) {
    point = line_begin(view, point);
    SelectionSet const& folded = view.folds().folded;
    for (;;) {
        int64_t moved = point;
        for (size_t i = 0; i < folded.size(); ++i) {
            if (folded[i].begin() < point && point < folded[i].end()) moved = line_begin(view, folded[i].begin());
        }
        if (moved >= point) return point;
        point = moved;
    }
}

void set_anchor_region(TextBufferView& view, int64_t point, uint32_t flags) {
    region_entry entry;
    entry.regions = SelectionSet(SelectionRegion(point, point));
    entry.flags = flags;
    entry.undo_ignores = true;
    view.regions()[region_key_scroll_position] = std::move(entry);
}

}  // namespace

void tandril_text_control::set_minimap(SP<tandril_minimap_control> shown) {
    minimap_ = std::move(shown);
    if (minimap_) minimap_->sync_scroll();
}

rect tandril_text_control::shown_rect() const { return scroll_container_ ? visible_box : bounds(); }

vec2 tandril_text_control::layout_origin() const {
    rect const shown = shown_rect();
    return {shown.x0 + text_left_edge() - view->viewport_displayed.x, shown.y0 - view->viewport_displayed.y};
}

void tandril_text_control::set_viewport(rect visible, vec2 final_origin) {
    vec2 const size{std::max(visible.x1 - visible.x0 - text_left_edge(), 0.0), visible.y1 - visible.y0};
    vec2 const origin{visible.x0, visible.y0};
    vec2 const old = view->viewport_size;
    auto const width = static_cast<float>(size.x);
    if (old == size && view->layout_width == width && view->viewport_displayed == origin &&
        view->viewport_target == final_origin && visible_box == visible) {
        if (minimap_) minimap_->sync_scroll();
        return;
    }
    bool const first = old.x == 0 && old.y == 0 && size.y != 0;
    // The scroll area moved the drawn text with the control, and the gutter
    // with it only up or down; the shadows stay at the shown part's edges.
    // The text's clip follows whether the view is scrolled sideways at all.
    bool const only_moved = scroll_container_ && old == size && view->layout_width == width &&
                            (view->viewport_displayed.x == 0) == (origin.x == 0);
    visible_box = visible;
    view->viewport_size = size;
    view->set_layout_width(width);
    view->set_viewport_state(origin, final_origin);
    if (minimap_) minimap_->sync_scroll();
    // The height decides how far past the end the text scrolls, the width
    // where a wrapping view breaks its lines.
    bool const resized = first || (old.y != size.y && view->style.scroll_past_end > 0) ||
                         (old.x != size.x && wraps_at_viewport(view->style));
    if (resized && parent()) parent()->child_size_changed(this);
    if (only_moved) {
        invalidate_fixed_parts();
    } else {
        invalidate();
    }
    mark_dirty(dirty_carets | dirty_phantoms | dirty_annotations);
    position_popup();
}

void tandril_text_control::invalidate_fixed_parts() {
    rect const box = shown_rect();
    double const left = box.x0 + text_left_edge();
    double const shadow = std::ceil(view->style.globals.shadow_width);
    if (shadow < 1) return;
    invalidate_rect({left, box.y0, left + shadow, box.y1});
    invalidate_rect({box.x1 - shadow, box.y0, box.x1, box.y1});
}

void tandril_text_control::on_visible_rect_changed(rect current, rect final) {
    set_viewport(current, {final.x0, final.y0});
}

void tandril_text_control::set_scroll_anchor(vec2 position) {
    int64_t const point = anchor_line_start(*view, view->layout_to_text(position));
    vec2 const at = view->text_to_layout(point);
    requested_scroll = position;
    anchor_offset = {position.x - at.x, position.y - at.y};
    set_anchor_region(*view, point, region_keep_before_insert);
}

vec2 tandril_text_control::anchored_scroll_position() const {
    auto const found = view->regions().find(region_key_scroll_position);
    if (found == view->regions().end() || found->second.regions.size() == 0) return requested_scroll;
    int64_t const point = found->second.regions[0].b;
    // An anchor at 0 stands for a request made before the first layout.
    if (point == 0 || !is_line_begin(*view, point)) return requested_scroll;
    return {anchor_offset.x, view->text_to_layout(point).y + anchor_offset.y};
}

void tandril_text_control::scroll_to_layout_point(bool animate, double x, double y) {
    // The area measures the text again before it clamps, as an open edit
    // has not told it of its changes yet.
    if (parent() && view->buffer->edit_open()) parent()->child_size_changed(this);
    if (scroll_container_) {
        scroll_container_->scroll_to({x, y}, animate, true);
        if (!(view->viewport_size.x == 0 && view->viewport_size.y == 0)) return;
    }
    requested_scroll = {x, y};
    anchor_offset = {x, y};
    set_anchor_region(*view, 0, region_keep_before_insert);
}

void tandril_text_control::layout_scroll_container() {
    control* const container = scroll_container_ ? dynamic_cast<control*>(scroll_container_) : parent();
    if (!container) return;
    container->set_needs_layout();
    container->layout_if_needed();
}

vec2 tandril_text_control::step_size() {
    UnicodeFont* const font = view->style.base_font;
    return {font ? font->em_width() : 1.0, view->line_height().first};
}

vec2 tandril_text_control::overscroll_after() { return {1, 1 - view->style.scroll_past_end}; }

bool tandril_text_control::allows_overscroll() { return view->style.scroll_past_end > 0; }

bool tandril_text_control::scrolls_horizontally() { return !wraps_at_viewport(view->style); }

bool tandril_text_control::background_is_light() {
    color const c = color::from_rgba32(view->style.background_color());
    return !(c.r < 0.5f && c.g < 0.5f && c.b < 0.5f);
}

std::pair<int, int64_t> tandril_text_control::hover_zone_at(double x, double y) const {
    vec2 const pointer = window_to_layout_point({x, y});
    int64_t const point = view->layout_to_text(pointer);
    TextBuffer const& buffer = *view->buffer;
    char32_t c = point < buffer.size() ? buffer.char_at(point) : U'x';
    if (c == U'\t' || c == U'\n') c = U'x';
    UnicodeFont* const font = view->style.base_font;
    double const width = font ? font->cached_char_width(c) : 0;
    if (pointer.x - view->text_to_layout(point).x > width) return {3, point};
    if (x < visible_rect_in_window().x0 + text_left_edge()) return {2, point};
    return {1, point};
}
