/*
 * The control that shows one text view: it listens to the view and its buffer, turns their changes
 * into dirty bits and redraws, and paints the text. Dirty carets, phantoms and annotations wait
 * for layout(), which rebuilds them, while edits are gathered in rows, from which a batched redraw
 * takes the band to paint. draw() fills the background around the phantoms, paints either the
 * loading bar or the gutter and text, and in the latter case schedules further layout work. The
 * constructor registers callbacks that capture this, so the destructor has to take back the
 * listeners, the batched redraw and the timers.
 */
#include "tandril/text/control/tandril_text_control.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "core/main_thread_queue.h"
#include "core/settings_loader.h"
#include "core/utf_conversions.h"
#include "render/color_models.h"
#include "render/px_canvas.h"
#include "render/render_context.h"
#include "render/texture_functions.h"
#include "render/unicode_font.h"
#include "render/ui_scale.h"
#include "tandril/text/control/annotations/annotation_html_control.h"
#include "tandril/text/control/commands/handler_listeners.h"
#include "tandril/text/control/input/input_method_text.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/control/phantoms/fill_except.h"
#include "tandril/text/control/phantoms/inline_diff_phantom.h"
#include "tandril/text/control/phantoms/phantom_wrapper_control.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"
#include "tandril/text/view/buffer_settings_layers.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/draw_gutter.h"
#include "tandril/text/view/draw_text_area.h"
#include "tandril/text/view/redraw_batch.h"
#include "ui/control/paint_frame.h"
#include "ui/commands/command.h"
#include "ui/theme/color_modifier_text.h"
#include "ui/control/ui_clock.h"

theme_class tandril_text_control_class;

namespace {

void declare_tandril_text_control() {
    // The base class has to be there first, since this class is built on it.
    ensure_theme_class(&control_class);
    add_property_impl("deleted_line_texture", &tandril_text_control::deleted_line_texture,
                      &tandril_text_control::set_deleted_line_texture, 0u, &tandril_text_control_class);
    add_property_impl("background_modifier", &tandril_text_control::background_modifier,
                      &tandril_text_control::set_background_modifier, color_modifier{}, &tandril_text_control_class);
    tandril_text_control_class.finalise();
}

theme_class_registration tandril_text_control_registration(&tandril_text_control_class, "tandril_text_control",
                                                           &control_class, &declare_tandril_text_control);

// Widget layers keep overriding the syntax's settings when it changes.
constexpr std::array<char const*, 6> widget_layer_names = {
    "Widget.corvane-settings",       "Widget - Theme.corvane-settings",      "Distraction Free.corvane-settings",
    "Regex Widget.corvane-settings", "Regex Replace Widget.corvane-settings", "Console Input Widget.corvane-settings",
};

// The loading bar waits this long, then redraws at this pace.
constexpr double loading_bar_delay_seconds = 0.5;
constexpr int loading_redraw_ms = 16;

}  // namespace

tandril_text_control::tandril_text_control(SP<TextBufferView> shown, TextServicesContext const& context)
    : view(std::move(shown)), services(context) {
    TextBuffer& buffer = *view->buffer;
    // The listeners are registered with this as their key, by which the destructor removes them
    // from the buffer and the view.
    buffer.add_load_listener(this, [this] {
        // Makes draw_loading_bar() take the start time anew for the next load.
        timing_load = false;
        // The bar's redraw is for a load; the text's own redraw follows.
        px_cancel_timeout(loading_redraw);
        // A handle left here would belong to the load that has ended; without it the next load
        // sets a timer of its own.
        loading_redraw = nullptr;
        on_text_changed();
        mark_dirty(dirty_carets);
        detect_indentation_on_load();
    });
    // Only gathered here. The redraw that on_text_changed() requests works out its band from these
    // changes.
    buffer.add_edit_listener(this, [this](std::vector<text_change> const& changes) { rows.add_changes(changes); });
    buffer.add_modified_listener(this, [this] { on_text_changed(); });
    buffer.add_view_selection_listener(this, view.get(), [this] { on_selection_changed(); });
    buffer.add_reference_listener(this, [this] { invalidate(); });
    // A saved file never holds a previewed completion.
    buffer.add_pre_save_listener(this, [this] { hide_auto_complete(); });
    buffer.add_phantom_listener(this, [this] {
        mark_dirty(dirty_phantoms | dirty_carets);
        invalidate();
        // Phantoms take up room between the lines, so the control's preferred size may have
        // changed and the parent has to ask for it again.
        if (parent()) parent()->child_size_changed(this);
    });
    buffer.set_inline_diff_phantom_maker(text_control_phantom_maker(buffer, services));
    view->control = this;
    view->viewport_callback = [this](bool animate, double x, double y) { scroll_to_layout_point(animate, x, y); };
    view->add_settings_listener(this, [this] { on_view_settings_changed(); });
    view->add_folds_listener(this, [this] { on_view_settings_changed(); });
    refresh_style();
}

tandril_text_control::~tandril_text_control() {
    // The batched redraw captures this, so it must be gone from the batch before the control is.
    redraw_batch::forget(this);
    if (deleted_texture != 0) px_release_texture(deleted_texture);
    px_cancel_timeout(loading_redraw);
    px_cancel_timeout(layout_slice);
    px_cancel_timeout(blink_timer);
    if (handler_) stop_listening_for_handler(*view->buffer, handler_.get());
    view->buffer->remove_listeners(this);
    view->remove_listeners(this);
    if (view->control == this) view->control = nullptr;
    view->viewport_callback = nullptr;
}

void tandril_text_control::set_handler(std::unique_ptr<::plugin_handler> replacement) {
    // Has to happen while handler_ still owns the old handler, which the assignment below
    // destroys.
    if (handler_) stop_listening_for_handler(*view->buffer, handler_.get());
    // The completion logic asks the old handler; the next use makes it anew.
    completion_.reset();
    handler_ = std::move(replacement);
    if (handler_) listen_for_handler(*view, handler_.get());
}

void tandril_text_control::apply_syntax_settings(substring syntax_path, bool notify) {
    settings& layer = *view->buffer->get_settings();
    if (!services.settings) {
        layer.set("syntax", value(syntax_path.str()));
    } else {
        // Holds the widget layers that are parents of the buffer's settings now, so that they stay
        // alive while the parents are linked for the new syntax and can be added back after it.
        std::vector<SP<settings>> kept;
        for (char const* name : widget_layer_names) {
            SP<settings> widget = services.settings->load(name);
            if (widget && layer.has_parent(widget.get())) kept.push_back(std::move(widget));
        }
        link_buffer_settings(layer, *services.settings, syntax_path, nullptr, nullptr);
        // Added after the syntax's layers and in the order of widget_layer_names, which thus
        // decides how the widget layers stand to each other.
        for (SP<settings>& widget : kept) layer.add_parent(std::move(widget));
    }
    if (notify) layer.notify_changed();
}

void tandril_text_control::set_deleted_line_texture(uint32_t slot) {
    // More than a shortcut: with an equal slot, the release below could drop the last reference to
    // the very texture that is retained next.
    if (slot == deleted_texture) return;
    if (deleted_texture != 0) px_release_texture(deleted_texture);
    deleted_texture = slot;
    if (deleted_texture != 0) px_retain_texture(deleted_texture);
    invalidate();
}

color_modifier tandril_text_control::background_modifier() const { return view->style.tint; }

void tandril_text_control::set_background_modifier(color_modifier modifier) {
    view->style.tint = modifier;
    refresh_style();
    invalidate();
}

void tandril_text_control::refresh_style() {
    uint32_t const background = view->style.background_color();
    // has_background lets the first call through whatever last_background holds. Later calls with
    // an unchanged colour stop here, so a caller that needs a redraw in any case asks for it
    // itself, as set_background_modifier() does.
    if (has_background && background == last_background) return;
    has_background = true;
    last_background = background;
    set_lightness_attributes(color::from_rgba32(background));
    // The scroll bars and the minimap take their colours from it.
    if (scroll_container_) scroll_container_->update_scroll_bars();
    if (minimap_) minimap_->invalidate();
    invalidate();
}

bool tandril_text_control::background_colour(uint32_t* out) {
    *out = view->style.background_color();
    return true;
}

void tandril_text_control::set_placeholder(std::string text) {
    if (text == placeholder) return;
    placeholder = std::move(text);
    invalidate();
}

bool tandril_text_control::shows_placeholder() const { return view->buffer->size() == 0 && !placeholder.empty(); }

std::string tandril_text_control::text() const {
    TextBuffer const& buffer = *view->buffer;
    return convert_utf32_to_utf8(u32substring(buffer.substr({0, buffer.size()})));
}

void tandril_text_control::set_text(substring text, bool select_all) {
    TextBuffer& buffer = *view->buffer;
    buffer.clear(false);
    buffer.insert(0, convert_utf8_to_utf32(text), true, true);
    if (!select_all) return;
    if (command* const select = find_command("select_all")) select->run(value(), nullptr);
}

bool tandril_text_control::syntax_is(substring path) const {
    value const* const syntax = view->buffer->get_settings()->get("syntax");
    return syntax && syntax->kind() == vkSTRING && substring(syntax->as_string()) == path;
}

void tandril_text_control::toggle_overwrite() {
    view->overwrite = !view->overwrite;
    mark_dirty(dirty_carets);
}

void tandril_text_control::mark_dirty(uint8_t bits) {
    // The bits add up until the next layout(), so several changes before it cost one rebuild of
    // each part.
    dirty_bits |= bits;
    set_needs_layout();
}

void tandril_text_control::layout() {
    // Carets, then phantoms, then annotations: each rebuild reads the one
    // before. The flags are cleared first so that marking again during a
    // rebuild asks for a new pass.
    uint8_t const rebuild = dirty_bits;
    dirty_bits = 0;
    if (rebuild & dirty_carets) update_carets();
    if (rebuild & dirty_phantoms) update_phantoms();
    if (rebuild & dirty_annotations) update_annotations();
}

void tandril_text_control::redraw_changed_rows() {
    // The band is worked out when the batch runs and not when it is requested, so edits made in
    // between are part of it.
    redraw_batch::request(this, [this] { redraw_band(*this, rows.band_to_redraw(*view), 1, layout_origin().y); });
}

void tandril_text_control::on_text_changed() {
    redraw_changed_rows();
    mark_dirty(dirty_annotations);
    if (parent()) parent()->child_size_changed(this);
}

void tandril_text_control::detect_indentation_on_load() {
    settings const& own = *view->get_settings();
    // A tab size or a choice between tabs and spaces set on the view itself outranks anything that
    // could be detected from the text.
    if (!bool_view_setting(*view, "detect_indentation", true) || own.get_own("tab_size") ||
        own.get_own("translate_tabs_to_spaces"))
        return;
    value args;
    // Keeps a load quiet when the user is working in another control.
    args.set_object()["show_message"] = value::make_bool(is_in_focus_chain());
    run_command("detect_indentation", args, nullptr);
}

void tandril_text_control::on_view_settings_changed() {
    invalidate();
    // The buffer makes its phantoms anew for the new settings.
    remove_phantom_wrappers();
    // New settings or folds can change the font, the wrapping or the lines shown and so move any
    // line; nothing placed by the old layout can be kept.
    mark_dirty(dirty_carets | dirty_phantoms | dirty_annotations);
    refresh_style();
    if (parent()) parent()->child_size_changed(this);
    if (bool_view_setting(*view, "command_mode", false)) hide_auto_complete();
    position_popup();
}

void tandril_text_control::on_focus_gained() {
    invalidate();
    view->activate();
    if (handler_) handler_->on_activated();
    last_caret_change = ui_now_seconds();
    mark_dirty(dirty_carets);
    if (completion_) completion_->focus_gained();
}

void tandril_text_control::on_focus_lost() {
    unmark_text(*view);
    invalidate();
    if (handler_) handler_->on_deactivated();
    mark_dirty(dirty_carets);
    if (completion_) completion_->hide();
    if (popups_) popups_->focus_lost();
}

// Drawing, measuring and the pointer's cursor all start from this one rounded value, so the gutter
// and the text agree on where they meet.
double tandril_text_control::text_left_edge() const { return pixel_round(ui_scale(), view->gutter_width()); }

int64_t tandril_text_control::text_point_at(vec2 control_point) const {
    vec2 const origin = layout_origin();
    // The layout origin is where layout point 0, 0 lies in the control, so taking it off gives
    // layout coordinates: with an origin of y -300, a point at y 20 is at 320 in the layout.
    return view->layout_to_text({control_point.x - origin.x, control_point.y - origin.y});
}

double tandril_text_control::minimum_height() const {
    double const border = view->style.globals.selection_border_width;
    // One line and the selection border, with at least 1 for the border: a line height of 18.4 and
    // a border of 2 give 21.
    return std::ceil(view->line_height().first + std::max(1.0, border));
}

size_constraints_answer tandril_text_control::size_constraints(double width, double height) {
    double const left = text_left_edge();
    // The text gets what the gutter leaves, but no less than 0: a width of 30 with a gutter of 40
    // would otherwise ask for a layout of -10.
    vec2 const extents = view->layout_extents_for_width(static_cast<float>(std::max(width - left, 0.0)));
    double extra = 0;
    // Unwrapped lines get two ems of room after the longest one. Wrapped text gets none, since it
    // is laid out to the width it was given.
    if (!view->style.word_wrap && view->style.base_font) extra = 2 * view->style.base_font->em_width();
    double preferred_height = extents.y;
    // Adds room below the text so that its end can be scrolled up. With a height of 600, text of
    // 2000, lines of 20 and a factor of 1 the result is 2580, which lets the last line reach the
    // top; a factor of 0.5 gives 2280.
    if (view->style.scroll_past_end > 0)
        preferred_height = height * view->style.scroll_past_end + extents.y - view->line_height().first;
    size_constraints_answer answer;
    answer.preferred = {std::ceil(left + std::max(0.0, extents.x + extra)), std::ceil(std::max(0.0, preferred_height))};
    answer.minimum = {0, minimum_height()};
    double const unbounded = std::numeric_limits<double>::infinity();
    answer.maximum = {unbounded, unbounded};
    return answer;
}

bool tandril_text_control::cursor(int* out, double x, double y) {
    rect const area = rect_in_window();
    // The point comes in window coordinates, while shown_rect() and the layout origin are in the
    // control's own.
    vec2 const local{x - area.x0, y - area.y0};
    vec2 const origin = layout_origin();
    bool const over_selection =
        view->style.drag_text && view->is_over_selection({local.x - origin.x, local.y - origin.y});
    if (over_selection || local.x < shown_rect().x0 + text_left_edge()) {
        *out = 0;
        return true;
    }
    // All three channels have to be below one half for the dark background's cursor 2: a colour of
    // 0.1, 0.1, 0.6 still gives 1.
    color const background = color::from_rgba32(view->style.background_color());
    *out = background.r < 0.5f && background.g < 0.5f && background.b < 0.5f ? 2 : 1;
    return true;
}

double tandril_text_control::gutter_edge() const {
    // Without fold buttons the gutter's fill stops one unit before the text's left edge: with that
    // edge at 40 it ends at 39, with fold buttons at 40.
    return shown_rect().x0 + (view->style.fold_buttons ? text_left_edge() : text_left_edge() - 1);
}

int tandril_text_control::background_fills(background_fill (&out)[2]) const {
    rect const box = shown_rect();
    ViewStyle const& style = view->style;
    uint32_t const background = style.background_color();
    uint32_t const gutter_colour = style.globals.gutter.to_rgba32();
    double const edge = gutter_edge();
    // The two fills lie side by side and not on top of each other, so a translucent gutter colour
    // does not mix with the background's.
    if (style.gutter && gutter_colour != background) {
        out[0] = {{edge, box.y0, box.x1, box.y1}, background};
        out[1] = {{box.x0, box.y0, edge, box.y1}, gutter_colour};
        return 2;
    }
    // The top byte is the alpha; a wholly transparent background needs no fill, and 0 tells the
    // callers that nothing is painted.
    if (!(background >> 24)) return 0;
    out[0] = {box, background};
    return 1;
}

bool tandril_text_control::fills_opaquely(rect* box) const {
    background_fill fills[2];
    int const count = background_fills(fills);
    for (int i = 0; i < count; ++i)
        if (fills[i].colour >> 24 != 0xff) return false;
    *box = shown_rect();
    // No fill at all must not count as opaque. Otherwise the fills together cover the whole shown
    // part, which is why one box is enough as the answer.
    return count > 0;
}

void tandril_text_control::draw(px_render_context* context, rect dirty) {
    rect const box = shown_rect();
    ViewStyle const& style = view->style;
    double const left = text_left_edge();
    double const edge = gutter_edge();
    {
        // What the phantoms cover is filled by them alone.
        std::vector<rect> covered;
        if (!wrappers.empty()) opaque_phantom_boxes(&covered);
        background_fill fills[2];
        for (int i = 0, count = background_fills(fills); i < count; ++i)
            fill_except(context, rect_style(fills[i].colour), fills[i].box, covered);
    }
    // While the text loads, only the background and the bar are painted; the gutter, the text and
    // the layout slice wait for the load to end.
    if (view->buffer->is_loading()) {
        draw_loading_bar(context);
        return;
    }

    px_canvas canvas(context);
    vec2 const viewport = view->viewport_displayed;
    double const half_border = std::floor(style.globals.selection_border_width / 2.0);
    // The gutter stays at the shown part's left edge while the text scrolls.
    double const top = viewport.y - box.y0;
    // A pass that does not reach the gutter would draw all of it clipped away.
    if (style.gutter) {
        if (dirty.x0 < edge) {
            context->save(false);
            context->clip_rect({box.x0, box.y0, edge, box.y1});
            // Sideways the gutter follows the shown part, while up and down it moves with the
            // text. With the viewport at y 300 and the shown part starting at 50, top is 250, so
            // the layout row at 300 is painted at 50, plus half the border.
            context->translate(box.x0, half_border - top);
            // Slot 0 is no texture here, as themes write it.
            uint32_t const deleted_mark = deleted_texture ? deleted_texture : no_texture_slot;
            draw_gutter(*view, &canvas, {0, top + dirty.y0, left, top + dirty.y1}, has_focus(), left, deleted_mark);
            context->restore();
        }
    } else if (style.highlight_line) {
        draw_line_highlights(*view, {0, top + dirty.y0, box.x1 - box.x0, top + dirty.y1});
    }

    context->save(false);
    // Unscrolled, the clip leaves half a border more room on the left, so that the border of a
    // selection starting at the line's beginning is not cut. Once scrolled sideways, the text must
    // not reach into the gutter.
    double const clip_left = box.x0 + (viewport.x == 0 ? left - half_border : left);
    context->clip_rect({clip_left, box.y0, box.x1, box.y1});
    vec2 const origin = layout_origin();
    double const x = pixel_round(ui_scale(), origin.x + 1);
    context->translate(x, half_border + origin.y);
    // The dirty rect in the text's coordinates. Its x uses the same rounded offset as the
    // translation above, or the area asked for would be off from what is painted.
    rect const area{dirty.x0 - x, dirty.y0 - origin.y, dirty.x1 - x, dirty.y1 - origin.y};
    if (shows_placeholder()) {
        if (UnicodeFont* const font = style.base_font) {
            std::u32string const text = convert_utf8_to_utf32(substring(placeholder));
            // Fonts draw from the line's top, as the first line of text does.
            font->draw(canvas, text.data(), text.data() + text.size(), style.globals.rulers, false, color(), false, 0,
                       style.line_padding_top, 0, 0);
        }
    } else {
        draw_prepared_text_area(*view, prepared_paint(), &canvas, area);
    }
    context->restore();
    schedule_layout_slice();
}

prepared_text_area& tandril_text_control::prepared_paint() {
    uint64_t const frame = current_paint_frame();
    // One prepared area serves all passes of the same paint frame, so several dirty rects do not
    // each prepare the text. Frame 0 is never matched: such a draw prepares its own area, as
    // nothing tells it from an earlier one.
    if (!prepared || frame == 0 || frame != prepared_frame) {
        prepared = std::make_unique<prepared_text_area>();
        prepare_text_area(*view, has_focus(), nullptr, prepared.get());
        prepared_frame = frame;
    }
    return *prepared;
}

void tandril_text_control::draw_loading_bar(px_render_context* context) {
    // The start is set back by the time the load has already taken, so a late first draw does not
    // wait the full delay again: drawn 0.3 seconds into a load, the bar is due in 0.2.
    if (!timing_load) {
        // On the toolkit's clock, which tests step.
        load_start = ui_now_seconds() - view->buffer->load_elapsed();
        timing_load = true;
    }
    double const until_shown = load_start + loading_bar_delay_seconds - ui_now_seconds();
    if (until_shown < 0) {
        rect const bar = loading_bar_rect();
        color const selection = view->style.globals.selection.background;
        color const background = color::from_rgba32(view->style.background_color());
        color const track = lerp(background, selection, 0.2f);
        context->fill_rect(rect_style(track.to_rgba32()), bar);
        // Clamped so that the filled part cannot leave the track: a bar 300 wide at a progress of
        // 0.4 is filled for 120.
        double const filled = (bar.x1 - bar.x0) * std::clamp<double>(view->buffer->load_progress(), 0, 1);
        context->fill_rect(rect_style(selection.to_rgba32()), {bar.x0, bar.y0, bar.x0 + filled, bar.y1});
    }
    // One redraw waits at a time; it keeps the control alive until it ran.
    // Only the bar changes while the text loads, so only it is redrawn, and
    // not before it shows: most loads end sooner, with no redraw at all.
    if (loading_redraw && !loading_redraw->cancelled) return;
    SP<tandril_text_control> self(this);
    // Timers count whole milliseconds and may run up to one early: one more
    // makes the first redraw find the bar due.
    int const delay_ms =
        until_shown < 0 ? loading_redraw_ms
                        : std::max(loading_redraw_ms, static_cast<int>(std::ceil(until_shown * 1e3)) + 1);
    // A draw 0.25 seconds into the load sets the timer to 251 ms. With only 4 ms left it still
    // waits 16, the pace of the later redraws.
    loading_redraw = px_set_timeout(
        [self] {
            // Cleared before the redraw is asked for, because the draw that follows sets the next
            // timer only when none is waiting. This is what keeps the bar moving.
            self->loading_redraw = nullptr;
            self->invalidate_rect(self->loading_bar_rect());
        },
        delay_ms);
}

// Three quarters of the shown width, centred, and two device pixels high: a shown part of 800 by
// 400 at 0, 0 gives a bar 600 wide from x 100 at y 200. Drawing and redrawing both use this rect,
// so the redraw covers exactly the bar.
rect tandril_text_control::loading_bar_rect() const {
    rect const box = shown_rect();
    double const width = std::floor((box.x1 - box.x0) * 0.75);
    double const x0 = std::floor(box.x0 + ((box.x1 - box.x0) - width) / 2);
    double const y0 = std::floor(box.y0 + (box.y1 - box.y0) / 2);
    return {x0, y0, x0 + width, y0 + to_device_pixels(2)};
}

void tandril_text_control::draw_overlay(px_render_context* context, rect) {
    ViewStyle const& style = view->style;
    double const shadow = style.globals.shadow_width;
    if (shadow < 1) return;
    rect const box = shown_rect();
    double const left = box.x0 + text_left_edge();
    double const fade = to_device_pixels(16);
    color const colour = style.globals.shadow;
    // The shadow darkens with the distance hidden on its side, up to 128 of 255. With a fade of
    // 16, a hidden distance of 4 gives an alpha of 32, and 16 or more gives 128.
    auto with_alpha = [&](double amount) {
        color c = colour;
        c.a = static_cast<float>(std::floor(std::min(amount / fade, 1.0) * 128) / 255.0);
        return c.to_rgba32();
    };
    // The shadow's own colour at alpha 0, so that the gradient changes only in strength and not in
    // hue.
    uint32_t const clear = color{colour.r, colour.g, colour.b, 0}.to_rgba32();
    vec2 const viewport = view->viewport_displayed;
    if (viewport.x > 0)
        context->fill_gradient(with_alpha(viewport.x), clear, {left, box.y0, left + shadow, box.y1}, left, 0,
                               left + shadow, 0);
    double const largest = view->max_viewport_position().x;
    // Wrapped text has nothing hidden to the right, and a viewport that has no width yet cannot
    // tell how much is.
    if (!style.word_wrap && view->viewport_size.x > 0 && viewport.x < largest)
        context->fill_gradient(clear, with_alpha(largest - viewport.x), {box.x1 - shadow, box.y0, box.x1, box.y1},
                               box.x1 - shadow, 0, box.x1, 0);
}
