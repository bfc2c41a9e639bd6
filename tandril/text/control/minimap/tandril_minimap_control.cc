/*
 * Keeps a second, scaled-down view of the main view's buffer and draws it with a box over the
 * visible part. State flows from the main view through sync_scroll, which places the miniature and
 * compares the result with the last one to decide how much to redraw. Input goes the other way: a
 * press or a drag scrolls the main view only, and the miniature follows at the next sync. Edits
 * gather in the changed rows until a batched redraw asks for their band. Layout coordinates
 * divided by scale_divisor, less the miniature's scroll position, give control coordinates.
 */
#include "tandril/text/control/minimap/tandril_minimap_control.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/settings.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "render/color_models.h"
#include "render/px_canvas.h"
#include "render/geometry_ops.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "tandril/text/control/animations/hover_animation.h"
#include "tandril/text/control/minimap/minimap_drag_handler.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/draw_text_area.h"
#include "tandril/text/view/redraw_batch.h"
#include "tandril/text/view/scrolling.h"
#include "ui/theme/color_modifier_text.h"

theme_class tandril_minimap_control_class;

namespace {

void declare_tandril_minimap_control() {
    ensure_theme_class(&control_class);
    using minimap = tandril_minimap_control;
    // These defaults equal the values a new control's fields start with; change both together.
    add_property_impl("viewport_color", &minimap::viewport_color, &minimap::set_viewport_color,
                      packed_color{0x60444444u}, &tandril_minimap_control_class);
    add_property_impl("viewport_opacity", &minimap::viewport_opacity, &minimap::set_viewport_opacity, 1.0f,
                      &tandril_minimap_control_class);
    tandril_minimap_control_class.finalise();
}

theme_class_registration tandril_minimap_control_registration(&tandril_minimap_control_class,
                                                              "tandril_minimap_control", &control_class,
                                                              &declare_tandril_minimap_control);

// In logical units; size_constraints converts it to device pixels before comparing.
constexpr double widest_logical = 150;
constexpr int width_rounds = 10;
// A pointer that will still be over the minimap this much later hovers it
// at once; others after the delay.
constexpr double hover_lookahead_seconds = 0.1;
constexpr double hover_delay_seconds = 0.05;

// The main view's layout height, its viewport height and its largest y
// without scrolling past the end.
double largest_y(TextBufferView const& v) { return std::max(v.layout_extents().y - v.viewport_size.y, 0.0); }

// What a box of the same size moved straight sideways or up and down
// changes: the strips its two moving edges sweep, each reaching `edge`
// inside the box, where its border and corners are; between them both
// boxes show the same translucent fill over the same text. Any other move
// changes the two boxes' union.
std::vector<rect> box_change(rect from, rect to, double edge) {
    // The comparison is exact, so rounding can make equal boxes seem to differ; the union is then
    // used, which redraws more but misses nothing.
    bool const same_size = from.x1 - from.x0 == to.x1 - to.x0 && from.y1 - from.y0 == to.y1 - to.y0;
    double const dx = std::fabs(to.x0 - from.x0), dy = std::fabs(to.y0 - from.y0);
    // The strips must not meet, hence twice the sum. A box from 0 to 100 moved right by 10 with an
    // edge of 2 passes, as 24 < 100, and yields the strips 0 to 12 and 98 to 110.
    if (same_size && from.y0 == to.y0 && 2 * (dx + edge) < from.x1 - from.x0) {
        return {{std::min(from.x0, to.x0), from.y0, std::max(from.x0, to.x0) + edge, from.y1},
                {std::min(from.x1, to.x1) - edge, from.y0, std::max(from.x1, to.x1), from.y1}};
    }
    if (same_size && from.x0 == to.x0 && 2 * (dy + edge) < from.y1 - from.y0) {
        return {{from.x0, std::min(from.y0, to.y0), from.x1, std::max(from.y0, to.y0) + edge},
                {from.x0, std::min(from.y1, to.y1) - edge, from.x1, std::max(from.y1, to.y1)}};
    }
    return {unite(from, to)};
}

}  // namespace

tandril_minimap_control::tandril_minimap_control(SP<TextBufferView> shown, SP<settings> minimap_settings)
    : main(std::move(shown)), viewport_colour{0x60444444u} {
    set_theme_class("minimap_control");
    TextBuffer& buffer = *main->buffer;
    buffer.add_load_listener(this, [this] { invalidate(); });
    // An edit is only recorded here; the redraw is requested by the modified and selection
    // listeners.
    buffer.add_edit_listener(this, [this](std::vector<text_change> const& changes) { rows.add_changes(changes); });
    buffer.add_modified_listener(this, [this] { redraw_changed_rows(); });
    buffer.add_view_selection_listener(this, main.get(), [this] { redraw_changed_rows(); });
    buffer.add_phantom_listener(this, [this] { invalidate(); });
    mini = buffer.create_view(main->style.font_factory, false);
    settings& own = *mini->get_settings();
    // The new view's own values and parents are removed first, so that what it looks up comes from
    // the main view's settings and, when given, minimap_settings.
    own.clear();
    own.clear_parents();
    own.add_parent(main->get_settings());
    if (minimap_settings) own.add_parent(std::move(minimap_settings));
    mini->share_selection(*main);
    // Runs once the parents are in place, since the settings are looked up through them.
    mini->read_settings();
    mini->zoom_level = static_cast<float>(scale_divisor());
    read_settings();
    mini->add_settings_listener(this, [this] {
        read_settings();
        invalidate();
    });
    mini->add_status_listener(this, [this] { invalidate(); });
}

tandril_minimap_control::~tandril_minimap_control() {
    // The queued redraw and the listeners hold a plain pointer to this control, so they have to go
    // before it does.
    redraw_batch::forget(this);
    main->buffer->remove_listeners(this);
    main->remove_listeners(this);
    mini->remove_listeners(this);
}

void tandril_minimap_control::redraw_changed_rows() {
    // The band is worked out when the request runs, not when it is made, so changes gathered in
    // between are covered by one redraw.
    redraw_batch::request(
        this, [this] { redraw_band(*this, rows.band_to_redraw(*mini), scale_divisor(), -mini->viewport_displayed.y); });
}

void tandril_minimap_control::read_settings() {
    horizontal = bool_view_setting(*mini, "minimap_horizontal_scrolling", false);
}

void tandril_minimap_control::set_viewport_color(packed_color c) {
    if (c == viewport_colour) return;
    viewport_colour = c;
    invalidate();
}

void tandril_minimap_control::set_viewport_opacity(float opacity) {
    if (opacity == viewport_opacity_) return;
    viewport_opacity_ = opacity;
    invalidate();
}

// A line height of 20 gives 10, and a row is then drawn 20 / 10 = 2 pixels high.
double tandril_minimap_control::scale_divisor() const {
    // A zero line height would divide by zero.
    return std::max(main->line_height().first / 2, 1.0);
}

void tandril_minimap_control::sync_scroll() {
    double const s = scale_divisor();
    // Width and zoom are set before the miniature's extents are read below, as those depend on its
    // layout.
    mini->set_layout_width(main->layout_width);
    mini->zoom_level = static_cast<float>(s);
    double const main_height = main->layout_extents().y;
    double const shown_height = main->viewport_size.y;
    double y = 0;
    // With nearly equal heights there is nothing to scroll and the division would blow up, so y
    // stays 0.
    if (std::fabs(main_height - shown_height) >= 0.001) {
        // Clamped, as a layout shorter than its viewport gives a negative
        // range.
        double r = main->viewport_displayed.y / (main_height - shown_height);
        // std::clamp hands a NaN back unchanged, hence the separate test.
        r = std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0;
        double const fill = mini->layout_extents().y / s;
        // A main layout 10000 high, scrolled to 4500 in a viewport of 1000, gives r = 0.5; at a
        // divisor of 10 the miniature fills 1000, and in a frame 600 high it scrolls to 0.5 * 400
        // = 200. One that fits its frame stays at 0.
        y = r * std::max(fill - (frame().y1 - frame().y0), 0.0);
    }
    double const x = horizontal ? main->viewport_displayed.x / s : 0;
    // Whole pixels, so that a small scroll leaves the miniature's text in place and moves only the
    // box.
    vec2 const at{std::floor(x), std::floor(y)};
    bool const moved = at != mini->viewport_displayed || at != mini->viewport_target;
    // Set before viewport_box is called below, which subtracts this position.
    mini->set_viewport_state(at, at);
    // Every layout pass comes here: a miniature that stayed put redraws
    // only where its box moved, or nothing.
    drawn_state const now{at, frame(), main->layout_width, s, viewport_box()};
    // Any of these can change the text's pixels everywhere, and the first sync has nothing to
    // compare with, so the whole control is redrawn.
    if (moved || !drawn || now.frame != drawn->frame || now.layout_width != drawn->layout_width ||
        now.scale != drawn->scale) {
        invalidate();
    } else if (now.box != drawn->box) {
        // The box's border and rounded corners stay inside a pixel of it.
        for (rect const& part : box_change(drawn->box, now.box, to_device_pixels(2))) {
            rect const changed = pixel_round_out(1, part);
            invalidate_rect({changed.x0 - 1, changed.y0 - 1, changed.x1 + 1, changed.y1 + 1});
        }
    }
    // Recorded on every path, so the next sync compares with this one even when nothing was
    // redrawn.
    drawn = now;
}

// With a divisor of 10, a main view scrolled to 4500 with a viewport 1000 high and a miniature
// scrolled to 200, the box runs from 450 - 200 = 250 to 350.
rect tandril_minimap_control::viewport_box() const {
    double const ratio = 1 / scale_divisor();
    vec2 const own = mini->viewport_displayed;
    double const x = main->viewport_displayed.x * ratio - own.x;
    double const y = main->viewport_displayed.y * ratio - own.y;
    return {x, y, x + main->viewport_size.x * ratio, y + main->viewport_size.y * ratio};
}

// Reverses the placing done by sync_scroll. For a main layout of 10000, a viewport of 1000, a
// divisor of 10 and a frame of 600, the box can move 600 - 100 = 500; a top at 250 is half of
// that, and half of the largest y, 9000, is 4500.
double minimap_drag_position(tandril_minimap_control const& minimap, double box_top) {
    rect const box = minimap.viewport_box();
    rect const f = minimap.frame();
    double const fill = minimap.minimap_view().layout_extents().y / minimap.scale_divisor();
    double const range = std::min(fill, f.y1 - f.y0) - (box.y1 - box.y0);
    // The range is held to at least 1, as a box that fills the miniature leaves zero or less to
    // divide by.
    double const fraction = box_top / std::max(range, 1.0);
    return std::floor(largest_y(minimap.main_view()) * std::max(fraction, 0.0));
}

size_constraints_answer tandril_minimap_control::size_constraints(double, double) {
    double const parent_width = parent() ? parent()->frame().x1 - parent()->frame().x0 : 0;
    double const gutter = main->gutter_width();
    double const s = scale_divisor();
    double const widest = to_device_pixels(widest_logical);
    double d = 0;
    // The minimap's width reduces the text width it has to mirror, so the two are solved by
    // repetition. With a parent of 1100, no gutter and a divisor of 10, d goes 110, 99, 100 and
    // stays there, as (1100 - 100) / 10 = 100. The fixed count ends the loop without a convergence
    // test.
    for (int round = 0; round < width_rounds; ++round) d = std::max(std::floor((parent_width - gutter - d) / s), 0.0);
    size_constraints_answer answer;
    answer.preferred = {std::min(d, widest), 0};
    answer.minimum = {0, 0};
    double const unbounded = std::numeric_limits<double>::infinity();
    answer.maximum = {unbounded, unbounded};
    return answer;
}

void tandril_minimap_control::layout() {
    rect const f = frame();
    // Only sizes are set here; the scroll position is left to sync_scroll.
    mini->viewport_size = {f.x1 - f.x0, f.y1 - f.y0};
    mini->set_layout_width(main->layout_width);
}

void tandril_minimap_control::draw(px_render_context* context, rect dirty) {
    double const s = scale_divisor();
    mini->set_layout_width(main->layout_width);
    mini->zoom_level = static_cast<float>(s);
    uint32_t const background = main->style.background_color();
    context->fill_rect(rect_style(background), dirty);
    // A loading buffer shows just the background; the load listener invalidates the control later.
    if (main->buffer->is_loading()) return;
    bool const focused = main->control && main->control->is_in_focus_chain();
    context->save(false);
    px_canvas canvas(context, true);
    vec2 const own = mini->viewport_displayed;
    // Translating before scaling keeps the offset in control pixels, while everything drawn
    // afterwards is in layout coordinates.
    context->translate(horizontal ? -own.x : 0, -own.y);
    context->scale(1 / s, 1 / s);
    ::viewport_box box;
    // The main view's rectangle needs no conversion: the context is already scaled, and both views
    // use the same layout width.
    box.area = main->visible_layout_rect();
    box.colour = viewport_colour.rgba;
    box.opacity = viewport_opacity_;
    // Only the dirty part, in the miniature's layout coordinates: the rows
    // outside it cost as much to lay out and draw as the ones inside.
    rect const visible = mini->visible_layout_rect();
    // Dirty rows 100 to 110 with the miniature scrolled to 200 and a divisor of 10 become layout y
    // 3000 to 3100.
    rect const part{(dirty.x0 + (horizontal ? own.x : 0)) * s, (dirty.y0 + own.y) * s,
                    (dirty.x1 + (horizontal ? own.x : 0)) * s, (dirty.y1 + own.y) * s};
    rect const shown{visible.x0, std::max(visible.y0, part.y0), visible.x1, std::min(visible.y1, part.y1)};
    if (shown.y0 < shown.y1) draw_text_area(*mini, &canvas, shown, focused, &box);
    context->restore();
}

bool tandril_minimap_control::on_input(input_event const& event) {
    if (event.kind == mouse_move && !(attributes() & attr_hover)) {
        auto const& m = event.data.mouse_move;
        rect const area = rect_in_window();
        // Where the pointer will be if it keeps its speed: at x 130, moving at -500 a second, it
        // is expected at 80.
        double const x = m.x + m.vx * hover_lookahead_seconds, y = m.y + m.vy * hover_lookahead_seconds;
        if (x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1) {
            add_attributes(attr_hover, true);
        } else if (!find_animation(hover_animation::animation_kind())) {
            // Added only when none is waiting, so further moves do not push the start time back.
            add_animation(new hover_animation(this, time_now_seconds() + hover_delay_seconds));
        }
        return false;
    }
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks > 0) {
        press({event.data.mouse_button.x, event.data.mouse_button.y});
        return true;
    }
    return false;
}

bool tandril_minimap_control::on_hover_leave() {
    // A waiting hover has to go too, or it could take effect after the pointer has left.
    remove_animation(hover_animation::animation_kind());
    remove_attributes(attr_hover, true);
    return false;
}

void tandril_minimap_control::press(vec2 window_point) {
    rect const area = rect_in_window();
    vec2 const p{window_point.x - area.x0, window_point.y - area.y0};
    rect const box = pixel_floor(1, viewport_box());
    bool const inside = p.x >= box.x0 && p.x < box.x1 && p.y >= box.y0 && p.y < box.y1;
    // With the setting off, a press outside the box falls through and starts a drag like one
    // inside it.
    if (!inside && bool_view_setting(*main, "minimap_scroll_to_clicked_text", true)) {
        double const s = scale_divisor();
        vec2 const own = mini->viewport_displayed;
        // The miniature's scroll is added before scaling, the reverse of the order in which draw
        // applies them.
        int64_t const point = mini->layout_to_text({(p.x + own.x) * s, (p.y + own.y) * s});
        show_point_at_center(*main, point, true);
        return;
    }
    ::window* const shown = window();
    if (!shown) return;
    // Outside the box the grab is half its height, so the box is centred on the pointer: a box 100
    // high pressed at 300 gets its top at 250.
    vec2 const grab = inside ? vec2{p.x - box.x0, p.y - box.y0} : vec2{0, (box.y1 - box.y0) / 2};
    SP<minimap_drag_handler> drag(new minimap_drag_handler(this, grab));
    // A press inside the box scrolls nothing until the pointer moves; one outside brings the box
    // there at once.
    if (!inside) drag->move_to(window_point.y);
    shown->begin_drag(drag.get());
}
