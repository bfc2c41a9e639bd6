// The text control's carets: rebuilt from the selection in the layout pass,
// reused by selection index, and faded by a timer armed only for the next
// visible change.

#include <algorithm>
#include <cmath>

#include "core/main_thread_queue.h"
#include "platform/interfaces/window.h"
#include "platform/system_settings.h"
#include "platform/window_input.h"
#include "render/geometry_ops.h"
#include "render/ui_scale.h"
#include "render/unicode_font.h"
#include "tandril/text/control/carets/caret_blink.h"
#include "tandril/text/control/carets/caret_shape.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/control/ui_clock.h"

// Carets are drawn from a list that update_carets rebuilds: it collects either one caret at the
// drop point or one for each selection whose end b is in view, hands over the controls of the
// previous list, and lets place_caret make the missing ones and set frame, colour and opacity.
// Blinking runs beside it on a timer: arm_blink_timer waits for the next change, and blink_tick
// applies the opacity and arms again. Both sides work from last_caret_change and the carets list.
// Selection carets and rearming need focus in an active window; the drop caret does not.
bool tandril_text_control::shows_carets() const {
    ::window* const w = control::window();
    return has_focus() && w && w->is_active();
}

// The point is kept in window coordinates and turned into a text position by add_drop_caret in the
// layout pass, so the caret stays under the pointer if the layout origin changes. Null switches
// the drop caret off.
void tandril_text_control::set_drop_caret(vec2 const* window_point) {
    drop_caret = window_point != nullptr;
    if (window_point) drop_point = *window_point;
    mark_dirty(dirty_carets);
}

// A style value of zero means the platform's period. A negative one is returned as it is and stops
// the blinking, since the callers test for an interval above zero.
double tandril_text_control::blink_interval() const {
    double const own = view->style.caret_blink_interval;
    return own != 0 ? own : px_cursor_blink_period();
}

// Adds nothing and returns false while the pointer is over selected text, where on_drop refuses
// the text too.
bool tandril_text_control::add_drop_caret(std::vector<caret_entry>* out) const {
    rect const area = rect_in_window();
    vec2 const origin = layout_origin();
    // With the pointer at 300, the control at 100 and the origin at 40, the layout x is 160.
    vec2 const layout{drop_point.x - area.x0 - origin.x, drop_point.y - area.y0 - origin.y};
    SelectionSet const& selection = view->selection();
    bool const one_caret = selection.size() == 1 && selection[0].empty();
    if (!one_caret && view->is_over_selection(layout)) return false;
    int64_t const point = view->layout_to_text(layout);
    // Going to the text position and back puts the caret at a character boundary rather than under
    // the pointer.
    vec2 const at = view->text_to_layout(point);
    double const scale = ui_scale();
    caret_entry entry;
    entry.position = {pixel_round(scale, std::floor(at.x + 0.5)), pixel_round(scale, std::floor(at.y + 0.5))};
    out->push_back(std::move(entry));
    return true;
}

// While the buffer loads the fresh list stays empty, so the code below removes the old controls
// and the timer.
void tandril_text_control::update_carets() {
    std::vector<caret_entry> fresh;
    TextBuffer const& buffer = *view->buffer;
    double const scale = ui_scale();
    ViewStyle const& style = view->style;
    if (!buffer.is_loading()) {
        if (drop_caret) {
            add_drop_caret(&fresh);
        } else if (shows_carets()) {
            // True when just one of the two holds: overwriting turns a line caret into a block,
            // and a block caret into something else.
            bool const block_like = style.block_caret != view->overwrite;
            SelectionRegion const visible = view->visible_region();
            SelectionSet const& selection = view->selection();
            for (size_t i = 0; i < selection.size(); ++i) {
                SelectionRegion const& region = selection[i];
                // An end exactly at the visible end is kept: with 100 to 500 visible, 500 has a
                // caret and 501 has none.
                if (region.b < visible.begin() || region.b > visible.end()) continue;
                // A block stands on the last selected character of a forward selection: from 3 to
                // 7 it is at 6, while from 7 back to 3 it is at 3.
                int64_t const t = block_like && region.a < region.b ? region.b - 1 : region.b;
                vec2 const at = region.xpos >= 0 ? view->text_to_layout_near(t, region.xpos) : view->text_to_layout(t);
                // A block at the end is a space wide; on a tab or a line
                // feed, as wide as an x.
                char32_t shown = t >= buffer.size() ? U' ' : buffer.char_at(t);
                if (shown == U'\t' || shown == U'\n') shown = U'x';
                double const width = style.base_font ? style.base_font->cached_char_width(shown) : 0;
                caret_entry entry;
                // The index in the selection, not in this list, which has gaps where selections
                // are out of view. Entries come in rising order, which the matching below relies
                // on.
                entry.index = static_cast<int32_t>(i);
                entry.char_width = static_cast<float>(pixel_round_half_up(scale, width));
                entry.empty = region.a == region.b;
                entry.position = pixel_round_half_up(scale, at);
                fresh.push_back(std::move(entry));
            }
        }
    }

    // Controls follow their selection index, so an update that moves
    // nothing makes none.
    for (caret_entry& old : carets) {
        if (!old.caret) continue;
        // With old carets 0, 1, 2 and fresh ones 1, 2, the search for 0 stops at 1 and its control
        // is removed, while 1 and 2 keep theirs.
        auto const match = std::find_if(fresh.begin(), fresh.end(),
                                        [&](caret_entry const& e) { return e.index >= old.index; });
        if (match != fresh.end() && match->index == old.index && !match->caret) {
            match->caret = std::move(old.caret);
        } else {
            remove_child(old.caret.get());
        }
    }
    carets = std::move(fresh);
    // Gives each entry its control, which the input method step below dereferences without a test.
    for (caret_entry& entry : carets) place_caret(entry);
    // The input method shows its candidates beside the last caret.
    if (!carets.empty()) {
        rect const at = carets.back().caret->rect_in_window();
        px_window_set_ime_cursor_location(px_window(), at.x0, at.y0, at.x1, at.y1);
    }

    double const now = ui_now_seconds();
    double const interval = blink_interval();
    if (interval > 0 && style.caret_style != CaretStyle::solid) {
        // A pending timer is left alone, so frequent layout passes don't keep pushing the next
        // change back.
        if (!carets.empty() && !blink_timer) arm_blink_timer(now);
        if (carets.empty()) drop_blink_timer();
    } else {
        drop_blink_timer();
    }
    update_gutter_controls();
}

// Works out the shape from the style and entry, moves it by the layout origin and clips it to the
// text area, then makes the control if none was handed over.
void tandril_text_control::place_caret(caret_entry& entry) {
    ViewStyle const& style = view->style;
    int32_t const border = style.globals.selection_border_width;
    caret_metrics m;
    m.block = style.block_caret;
    m.overwrite = view->overwrite;
    m.empty = entry.empty;
    m.y = entry.position.y + std::floor(border / 2.0);
    m.line_height = style.fonts.regular ? style.fonts.regular->size : 0;
    // Only negative padding shortens the line: size 16 with -2 above and 3 below gives 14.
    if (style.line_padding_top < 0) m.line_height += style.line_padding_top;
    if (style.line_padding_bottom < 0) m.line_height += style.line_padding_bottom;
    m.char_width = entry.char_width;
    m.extra_top = style.caret_extra_top;
    m.extra_bottom = style.caret_extra_bottom;
    m.extra_width = style.caret_extra_width;
    m.padding_top = style.line_padding_top;
    m.padding_bottom = style.line_padding_bottom;
    m.selection_border = border;
    caret_shape const shape = shape_caret(m);

    vec2 const origin = layout_origin();
    double const left = origin.x + entry.position.x;
    rect box = pixel_round_out(ui_scale(), rect{left, origin.y + shape.top, left + shape.width, origin.y + shape.bottom});
    rect const shown = shown_rect();
    // Starts right of the gutter, so a caret scrolled sideways isn't drawn over it.
    rect const area{shown.x0 + text_left_edge(), shown.y0, shown.x1, shown.y1};
    box = intersect(box, area);
    // An intersection of rectangles that don't meet can come out reversed; 50 to 40 becomes 50 to
    // 50, an empty frame.
    box.x1 = std::max(box.x0, box.x1);
    box.y1 = std::max(box.y0, box.y1);
    if (!entry.caret) {
        entry.caret = SP<caret_control>(new caret_control(this));
        add_child(entry.caret.get());
    }
    caret_control& caret = *entry.caret;
    caret.set_frame(box);
    color const colour = shape.underline_colour ? style.globals.block_caret_underline : style.globals.caret;
    caret.set_colour(colour.to_rgba32());
    // Taken from the shared clock, so a control made in the middle of a blink joins the others in
    // phase.
    caret.set_opacity(caret_opacity(style.caret_style, ui_now_seconds(), last_caret_change, blink_interval()));
    caret.line_width = style.caret_extra_width + 1;
    caret.text_left = area.x0;
    caret.kind = shape.kind;
}

void tandril_text_control::arm_blink_timer(double now) {
    double const wait = next_caret_change(view->style.caret_style, now, last_caret_change, blink_interval());
    blink_delay = static_cast<int>(wait * 1000);
    // The closure holds a count on the control, so it can't go away while the timer is pending.
    SP<tandril_text_control> self(this);
    blink_timer = px_set_timeout([self] { self->blink_tick(); }, blink_delay);
}

void tandril_text_control::drop_blink_timer() {
    if (!blink_timer) return;
    px_cancel_timeout(blink_timer);
    blink_timer = nullptr;
}

void tandril_text_control::blink_tick() {
    double const now = ui_now_seconds();
    double const interval = blink_interval();
    CaretStyle const style = view->style.caret_style;
    uint8_t const level = caret_opacity(style, now, last_caret_change, interval);
    for (caret_entry& entry : carets) {
        if (entry.caret) entry.caret->set_opacity(level);
    }
    // The timer has fired; a handle left here would stop update_carets from arming a new one.
    blink_timer = nullptr;
    // When the blinking stops here, update_carets starts it again once there are carets to blink.
    if (!(interval > 0) || style == CaretStyle::solid || !shows_carets()) return;
    arm_blink_timer(now);
}
