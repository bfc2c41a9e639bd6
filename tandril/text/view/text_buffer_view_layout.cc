// A view's renderer, viewport and coordinate conversions.
#include <algorithm>
#include <cmath>

#include "render/ui_scale.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/layout_token_renderer.h"

// Drops the width probe too, because it was laid out from the same storage, style and folds as the
// renderer.
void TextBufferView::release_renderer() {
    renderer = nullptr;
    width_probe = nullptr;
}

void TextBufferView::acquire_renderer() { acquire_renderer_preferring(nullptr); }

// Tries the cheapest source first: a renderer another view of this buffer already has, then the
// candidate, and only then a new layout. The candidate's style is not compared, so a caller may
// pass only one laid out with the current style.
void TextBufferView::acquire_renderer_preferring(SP<TokenRenderer> candidate) {
    float const diff = mini_diff_width();
    FoldData const* folds = view_selection->folds.get();
    for (TextBufferView* other : buffer->views()) {
        if (other == this || !other->renderer) continue;
        TokenRenderer const& lent = *other->renderer;
        // Everything that shapes the layout has to agree before two views share one renderer.
        // Folds are compared by pointer, so equal folds in separate objects do not count as a
        // match.
        if (other->layout_width == layout_width && other->style.wrap_width_style == style.wrap_width_style &&
            other->style.layout_equal(style) && lent.folds() == folds && lent.mini_diff_width() == diff) {
            renderer = other->renderer;
            return;
        }
    }
    // A probe is built for an effective width, so that is what is compared here, not the raw
    // layout_width.
    if (candidate && candidate->layout_width() == effective_layout_width() && candidate->folds() == folds &&
        candidate->mini_diff_width() == diff) {
        renderer = std::move(candidate);
        return;
    }
    renderer = make_token_renderer(buffer->storage(), style, view_selection->folds, effective_layout_width(), diff);
}

void TextBufferView::rebuild_renderer() {
    release_renderer();
    acquire_renderer();
}

// Whether the wrap follows the offered width rather than a fixed one.
static bool wraps_to_offered_width(ViewStyle const& style) {
    // With wrap on, a wrap_width of 0 or a min or max style makes this true. A wrap_width of 600
    // with style none is false: the lines stay at 600 whatever the window offers.
    return style.word_wrap && (style.wrap_width == 0 || style.wrap_width_style != WrapWidthStyle::none);
}

// The width is recorded even when the layout ignores it, because later settings may make it count.
void TextBufferView::set_layout_width(float width) {
    if (width == layout_width) return;
    layout_width = width;
    if (!wraps_to_offered_width(style)) return;
    // Moved out before release_renderer, which would discard it. If layout_extents_for_width was
    // just asked about this same width, its layout becomes the renderer and the text is not laid
    // out twice.
    SP<TokenRenderer> probe = std::move(width_probe);
    release_renderer();
    acquire_renderer_preferring(std::move(probe));
}

// One space's width is held back from the offered width first. With 800 offered and a space of 8,
// 792 remain; a wrap_width of 600 then gives 792 for max and 600 for min or none, while a
// wrap_width of 0 gives 792.
float TextBufferView::effective_layout_width(float width) const {
    if (UnicodeFont* regular = style.fonts.regular) width -= regular->cached_char_width(U' ');
    float const fixed = style.wrap_width;
    if (fixed <= 0) return width;
    switch (style.wrap_width_style) {
    case WrapWidthStyle::max: return std::max(width, fixed);
    case WrapWidthStyle::min: return std::min(width, fixed);
    case WrapWidthStyle::none: break;
    }
    return fixed;
}

// At least 4 wide when shown, so a line_diff_width of 2 still gives 4. The width is part of what a
// renderer must match to be shared.
float TextBufferView::mini_diff_width() const {
    if (style.mini_diff == MiniDiffMode::hide) return 0;
    return static_cast<float>(std::max(style.globals.line_diff_width, 4));
}

void TextBufferView::visible_layout_items(std::vector<visible_layout_item>* out) const {
    if (renderer) renderer->visible_layout_items(visible_layout_rect(), out);
}

void TextBufferView::set_viewport_position(bool animate, double x, double y) {
    if (x == viewport_target.x && y == viewport_target.y) return;
    // A step of up to about one line jumps instead of animating, but only from rest: with a line
    // height of 20, a move of 21 jumps and one of 22 animates. During a running animation even a
    // short step stays animated.
    bool const at_rest = viewport_displayed.x == viewport_target.x && viewport_displayed.y == viewport_target.y;
    if (at_rest && std::hypot(x - viewport_target.x, y - viewport_target.y) <= line_height().first + 1) {
        animate = false;
    }
    viewport_target = {x, y};
    // viewport_displayed is not touched here; it changes through set_viewport_state.
    if (!viewport_callback) return;
    viewport_callback(animate, x, y);
    // The callback may have moved the target while starting the animation.
    if (animate) viewport_target = {x, y};
}

// Floors the new coordinate and keeps the other axis at its target, not its displayed value, so
// that scrolling one axis does not cut short an animation on the other.
void TextBufferView::set_viewport_x(bool animate, double x) {
    set_viewport_position(animate, std::floor(x), viewport_target.y);
}

void TextBufferView::set_viewport_y(bool animate, double y) {
    set_viewport_position(animate, viewport_target.x, std::floor(y));
}

void TextBufferView::set_viewport_state(vec2 displayed, vec2 target) {
    viewport_displayed = displayed;
    viewport_target = target;
}

// The first value is the full line height with both paddings, the second the bottom padding alone.
// Without a regular font the height is just the padding.
std::pair<double, double> TextBufferView::line_height() const {
    double const font_height = style.fonts.regular ? style.fonts.regular->size : 0;
    return {font_height + style.line_padding_top + style.line_padding_bottom, style.line_padding_bottom};
}

vec2 TextBufferView::layout_extents() const { return renderer ? renderer->content_extents(style) : vec2{}; }

// Measures the text at a width the view does not have yet, leaving the renderer alone. The probe
// is kept for repeated questions about one width and is checked by effective width only, so a
// change of style or folds has to go through release_renderer.
vec2 TextBufferView::layout_extents_for_width(float width) const {
    if (!wraps_to_offered_width(style) || std::fabs(width - layout_width) < 1e-10) return layout_extents();
    float const effective = effective_layout_width(width);
    if (!width_probe || width_probe->layout_width() != effective) {
        width_probe = make_token_renderer(buffer->storage(), style, view_selection->folds, effective,
                                          mini_diff_width());
    }
    return width_probe->content_extents(style);
}

// Two character widths of room right of the widest line.
static double right_room(ViewStyle const& style) {
    return style.fonts.regular ? 2.0 * style.fonts.regular->em_width() : 0;
}

vec2 TextBufferView::max_viewport_position() const {
    vec2 const content = layout_extents();
    double const x = std::max(0.0, content.x - viewport_size.x + right_room(style));
    double const past_end = style.scroll_past_end;
    // With content 1000 high, lines of 20 and a viewport of 400, scroll_past_end 1 allows 980,
    // which puts the last line at the top; 0.5 allows 780, and 0 stops at 600, with the text's end
    // at the bottom.
    double const y = past_end > 0
                         ? std::max(0.0, (content.y - line_height().first) - (1 - past_end) * viewport_size.y)
                         : std::max(0.0, content.y - viewport_size.y);
    return {x, y};
}

// Leaves scroll_past_end out: the same text gives 600 here whatever that setting is.
vec2 TextBufferView::scrollable_extents() const {
    vec2 const content = layout_extents();
    return {std::max(0.0, content.x - viewport_size.x + right_room(style)),
            std::max(0.0, content.y - viewport_size.y)};
}

// Viewport values are multiplied by the zoom to reach layout coordinates: at zoom 2, a top of 100
// and a height of 400 cover 200 to 1000. The displayed position is used, so the result follows a
// running animation.
rect TextBufferView::visible_layout_rect() const {
    return {viewport_displayed.x * zoom_level, viewport_displayed.y * zoom_level,
            (viewport_displayed.x + viewport_size.x) * zoom_level, (viewport_displayed.y + viewport_size.y) * zoom_level};
}

SelectionRegion TextBufferView::visible_region() const {
    if (!renderer) return SelectionRegion(0, 0);
    return renderer->text_region(visible_layout_rect());
}

// This and the two variants below differ only in the hit-test mode; without a renderer they return
// position 0.
int64_t TextBufferView::layout_to_text(vec2 layout_point) const {
    return renderer ? renderer->hit_test(layout_point, hit_test_mode::nearest) : 0;
}

int64_t TextBufferView::layout_to_text_up(vec2 layout_point) const {
    return renderer ? renderer->hit_test(layout_point, hit_test_mode::moving_up) : 0;
}

int64_t TextBufferView::layout_to_text_down(vec2 layout_point) const {
    return renderer ? renderer->hit_test(layout_point, hit_test_mode::moving_down) : 0;
}

vec2 TextBufferView::text_to_layout(int64_t point) const { return renderer ? renderer->text_to_layout(point) : vec2{}; }

vec2 TextBufferView::text_to_layout_near(int64_t point, double x) const {
    return renderer ? renderer->text_to_layout_near(point, x) : vec2{};
}

bool TextBufferView::is_over_selection(vec2 layout_point) const {
    SelectionSet const& regions = selection();
    // A lone caret selects no text, yet the position nearest to the point may be the caret itself,
    // so it is ruled out before the lookup.
    if (regions.size() == 1 && regions[0].empty()) return false;
    int64_t const point = layout_to_text(layout_point);
    return regions.contains(SelectionRegion(point, point));
}

double TextBufferView::line_number_column_width() const {
    return renderer ? renderer->line_number_column_width(style.line_numbers) : 0;
}

// With the gutter off only the margin remains. Otherwise, with numbers 40 wide, a margin of 4, a
// diff strip of 4 and fold buttons at a scale of 1, the sum is 61.
double TextBufferView::gutter_width() const {
    if (!style.gutter) return style.margin;
    double const buttons = style.fold_buttons ? to_device_pixels(13) : to_device_pixels(1);
    return line_number_column_width() + style.margin + mini_diff_width() + buttons;
}

rect TextBufferView::text_area(double gutter, double left, double top, double right, double bottom) const {
    double text_left = left + gutter;
    if (style.draw_centered) {
        double const content = layout_extents().x;
        double const width = style.word_wrap ? effective_layout_width(static_cast<float>(content)) : content;
        // With left 0, right 1000, a gutter of 50 and text 600 wide, half the spare room is 175;
        // less the gutter that is 125, so the text starts at 175. Text too wide to centre gives no
        // positive offset and starts right after the gutter.
        double const offset = std::floor((right - text_left - width) * 0.5) - gutter;
        if (offset > 0) text_left += offset;
    }
    return {text_left, top, right, bottom};
}
