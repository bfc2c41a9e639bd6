/*
 * Draws a scroll bar's track and marks, places its puck, and turns mouse presses into drags or
 * bound commands. The bar subscribes to its data source; a scroll notice or a layout runs
 * update_puck, which turns viewport, extent and position into the puck's span. The drag handlers
 * read that span back to convert pixels into scroll units. The source pointer becomes null through
 * forget_source, so code that runs after construction checks it before use.
 */
#include "ui/scroll/scroll_bar_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/commands/event_arguments.h"
#include "ui/scroll/scroll_bar_commands.h"
#include "ui/scroll/scroll_bar_drag.h"

theme_class scroll_bar_control_class;
theme_class scroll_track_control_class;
theme_class scroll_puck_control_class;
theme_class scroll_corner_control_class;

namespace {

// The registration below names themed_control_class alongside this class, so that one is ensured
// before this one is finalised. The next three functions keep the same order.
void declare_scroll_bar_control() {
    ensure_theme_class(&themed_control_class);
    scroll_bar_control_class.finalise();
}
void declare_scroll_track_control() {
    ensure_theme_class(&themed_control_class);
    scroll_track_control_class.finalise();
}
void declare_scroll_puck_control() {
    ensure_theme_class(&themed_control_class);
    scroll_puck_control_class.finalise();
}
void declare_scroll_corner_control() {
    ensure_theme_class(&themed_control_class);
    scroll_corner_control_class.finalise();
}

theme_class_registration scroll_bar_registration(&scroll_bar_control_class, "scroll_bar_control",
                                                 &themed_control_class, &declare_scroll_bar_control);
theme_class_registration scroll_track_registration(&scroll_track_control_class, "scroll_track_control",
                                                   &themed_control_class, &declare_scroll_track_control);
// Registered as "puck_control", without the "scroll_" that the other three names carry.
theme_class_registration scroll_puck_registration(&scroll_puck_control_class, "puck_control", &themed_control_class,
                                                  &declare_scroll_puck_control);
theme_class_registration scroll_corner_registration(&scroll_corner_control_class, "scroll_corner_control",
                                                    &themed_control_class, &declare_scroll_corner_control);

}  // namespace

void scroll_track_control::set_marks(std::vector<scroll_marker> const& marks, double mark_extent) {
    mark_list = marks;
    extent = mark_extent;
    invalidate();
}

// Invalidates even when the extent is unchanged: set_puck_span only stores its values, and
// on_scroll_changed counts on this call to repaint the marks against the puck's new place.
void scroll_track_control::set_mark_extent(double mark_extent) {
    extent = mark_extent;
    invalidate();
}

void scroll_track_control::draw(px_render_context* context, rect dirty) {
    themed_control::draw(context, dirty);
    // Written as a negation so that a NaN extent is refused along with zero and negative ones,
    // before the division below.
    if (mark_list.empty() || !(extent > 0)) return;
    rect const b = bounds();
    // Pixels per content unit: a track 200 high over an extent of 1000 gives 0.2, so a mark from
    // 500 to 520 is drawn from 100 to 104.
    double const s = (b.y1 - b.y0) / extent;
    double const device = context->device_scale();
    double const one_pixel = device > 0 ? 1 / device : 1;
    float const radius = static_cast<float>(to_device_pixels(2));
    border_style none;
    for (scroll_marker const& m : mark_list) {
        double const y0 = pixel_round(device > 0 ? device : 1, s * m.start);
        // At least one device pixel high, or marks for short stretches of long content would
        // vanish. At a device scale of 2 that is 0.5.
        double const y1 = std::max(y0 + one_pixel, s * m.end);
        uint32_t colour = m.colour;
        // Marks that overlap the puck keep 30% of their alpha, so 0xff becomes 0x4c. Merely
        // touching the puck's edge does not count as overlap.
        if (y0 < puck_y1 && puck_y0 < y1) {
            uint32_t const alpha = static_cast<uint32_t>((colour >> 24) * 0.3);
            colour = (colour & 0x00ffffffu) | (alpha << 24);
        }
        context->draw_bordered_rect(colour, none, {b.x0, y0, b.x1, y1}, radius, radius, radius, radius);
    }
}

// The source must not be null here, although it may be forgotten later. The puck is placed once
// before any layout; layout() places it again when the track has its frame.
scroll_bar_control::scroll_bar_control(scroll_data_source* source, int orientation)
    : source(source), orientation_(orientation), track_(new scroll_track_control), puck_(new scroll_puck_control(this)) {
    add_child(track_.get());
    add_child(puck_.get());
    if (orientation == 1) {
        add_attributes(attr_horizontal, false);
        track_->add_attributes(attr_horizontal, false);
        puck_->add_attributes(attr_horizontal, false);
    }
    source->add_subscriber(this);
    update_puck();
}

namespace {

// Conditions of the bar's bindings: only "scroll_by_pages", which a click
// in the track does on this platform.
bool scroll_bar_context(binding_context const& condition, void*, double, double) {
    if (condition.key != "scroll_by_pages") return false;
    // An operand that is not a bool counts as false. So "equal true" and "not equal false" both
    // hold, and operators other than these two fail.
    bool const equal = condition.operand.kind() == vkBOOL && condition.operand.as_bool();
    if (condition.op == context_equal) return equal;
    if (condition.op == context_not_equal) return !equal;
    return false;
}

}  // namespace

// Takes every mouse button event that reaches it, but only a first click starts a drag; a double
// click or a release is swallowed. The bar forwards presses here too.
bool scroll_puck_control::on_input(input_event const& event) {
    if (event.kind != mouse_button) return themed_control::on_input(event);
    auto const& press = event.data.mouse_button;
    if (press.clicks == 1 && window()) {
        // Raised before the drag begins; scroll_drag_handler::handle_event lowers it on release or
        // escape.
        bar->dragging = true;
        // The x of -1 keeps the scroll position that the handler reads for itself as the start of
        // the drag.
        SP<drag_handler> drag(new puck_drag_handler(bar, {press.x, press.y}, {-1, 0}, 1.0));
        window()->begin_drag(drag.get());
    }
    return true;
}

// Reports the bar rather than the puck, so the source hears of the same object whichever of the
// two the pointer enters.
bool scroll_puck_control::on_hover_enter() {
    themed_control::on_hover_enter();
    if (scroll_data_source* s = bar->data_source()) s->on_scroll_bar_hover(bar, true);
    return true;
}

bool scroll_puck_control::on_hover_leave() {
    themed_control::on_hover_leave();
    if (scroll_data_source* s = bar->data_source()) s->on_scroll_bar_hover(bar, false);
    return true;
}

// A fully transparent puck declines and leaves the output untouched.
bool scroll_puck_control::cursor(int* out, double, double) {
    if (opacity() == 0) return false;
    *out = 0;
    return true;
}

bool scroll_bar_control::cursor(int* out, double, double) {
    if (opacity() == 0) return false;
    *out = 0;
    return true;
}

void scroll_bar_control::create_commands(std::vector<command*>* out) {
    themed_control::create_commands(out);
    add_scroll_bar_commands(this, out);
}

bool scroll_bar_control::on_input(input_event const& event) {
    if (event.kind != mouse_button) return themed_control::on_input(event);
    // A faded bar takes no clicks. The puck has its own on_input and does not depend on this test.
    if (opacity() <= 0) return false;
    auto const& press = event.data.mouse_button;
    rect const puck_frame = puck_->rect_in_window();
    double const at = along({press.x, press.y});
    // Compares only along the axis, so a press in the margin beside the puck grabs it as well. The
    // far edge is excluded: a puck from 40 to 90 takes 40 but not 90. Releases have a click count
    // of 0 and go on to the bindings.
    if (press.clicks > 0 && at >= along({puck_frame.x0, puck_frame.y0}) && at < along({puck_frame.x1, puck_frame.y1})) {
        return puck_->on_input(event);
    }
    pointer_binding_table* table = window() ? window()->scroll_bar_bindings() : nullptr;
    if (!table) return false;
    pointer_binding_table::context_check check(&scroll_bar_context);
    // Looks up a count of 1 whatever the event says, so rapid clicks repeat the single-click
    // command and a release finds the same binding as its press.
    pointer_binding const* binding =
        table->find(press.button, 1, press.modifiers, &check, window(), press.x, press.y);
    if (!binding) return false;
    std::string const& text = press.clicks > 0 ? binding->press_command : binding->release_command;
    // A binding without a command for this half of the click still consumes the event, whereas
    // having no binding leaves it unhandled.
    if (text.empty()) return true;
    substring name;
    value args;
    if (!parse_command_string(substring(text), &name, &args)) {
        CORVANE_LOG_HERE << "Unable to parse command: " << text;
        return true;
    }
    command* found = find_command(name);
    if (!found) return true;
    // Null arguments become an object so that the position can be stored in them. The position
    // replaces any "event" the binding supplied; arguments of another kind are passed on without
    // one.
    if (args.is_null()) args.set_object();
    if (args.kind() == vkOBJECT) {
        value event_position_value;
        event_position_value.set_object();
        add_event_position(&event_position_value, press.x, press.y);
        args.as_object()["event"] = std::move(event_position_value);
    }
    found->run(args);
    return true;
}

void scroll_bar_control::on_scroll_changed(rect visible) {
    last_visible = visible;
    update_puck();
    if (source) track_->set_mark_extent(source->scroll_extent().y);
}

// Ignores the available size. With a puck minimum width of 8, bar margins of 1 and 1 and track
// margins of 2 and 2, the minimum width is 14. There is no upper limit.
size_constraints_answer scroll_bar_control::size_constraints(double, double) {
    rect const m = content_margin();
    rect const t = track_->content_margin();
    size_constraints_answer const p = puck_->size_constraints(0, 0);
    vec2 const sums{m.x0 + m.x1 + t.x0 + t.x1, m.y0 + m.y1 + t.y0 + t.y1};
    double const inf = std::numeric_limits<double>::infinity();
    return {{p.minimum.x + sums.x, p.minimum.y + sums.y}, {inf, inf}, {p.preferred.x + sums.x, p.preferred.y + sums.y}};
}

void scroll_bar_control::layout() {
    themed_control::layout();
    rect const b = bounds();
    rect const m = content_margin();
    // Set before update_puck, which measures the track's frame. Bounds of 14 by 200 with margins
    // of 1 give a track from 1 to 13 and from 1 to 199.
    track_->set_frame({b.x0 + m.x0, b.y0 + m.y0, b.x1 - m.x1, b.y1 - m.y1});
    update_puck();
}

void scroll_bar_control::update_puck() {
    if (!source) return;
    bool const vertical = orientation_ == 0;
    rect const track = track_->frame();
    rect const puck_margin = puck_->content_margin();
    puck_inputs in;
    in.track_length = vertical ? track.y1 - track.y0 : track.x1 - track.x0;
    in.view = vertical ? source->viewport_size().y : source->viewport_size().x;
    in.extent = vertical ? source->scroll_extent().y : source->scroll_extent().x;
    // The current position, not the target of a running animation, so the puck travels along with
    // an animated scroll.
    vec2 const position = source->scroll_position(true);
    in.position = vertical ? position.y : position.x;
    // The puck never asks for less than its own margins along the axis, however long the content
    // is.
    in.min_length = vertical ? puck_margin.y0 + puck_margin.y1 : puck_margin.x0 + puck_margin.x1;
    span = place_puck(in);
    double const a = span.offset, b = span.offset + span.length;
    // The span is relative to the track, but the puck's frame is in the bar's coordinates, hence
    // the added track origin. With the track at 1, an offset of 30 and a length of 50, the puck
    // runs from 31 to 81 while the track is told 30 to 80.
    if (vertical) {
        puck_->set_frame({track.x0, track.y0 + a, track.x1, track.y0 + b});
        track_->set_puck_span(a, b);
    } else {
        puck_->set_frame({track.x0 + a, track.y0, track.x0 + b, track.y1});
    }
}

// The source holds a plain pointer to this subscriber, so it has to be withdrawn unless the source
// has been forgotten first.
scroll_bar_control::~scroll_bar_control() {
    if (source) source->remove_subscriber(this);
}

bool scroll_bar_control::on_hover_enter() {
    themed_control::on_hover_enter();
    if (source) source->on_scroll_bar_hover(this, true);
    return true;
}

bool scroll_bar_control::on_hover_leave() {
    themed_control::on_hover_leave();
    if (source) source->on_scroll_bar_hover(this, false);
    return true;
}

// The parts are tinted one by one, as the attributes below are set one by one.
void scroll_bar_control::set_color(uint32_t packed) {
    set_tint_color(packed_color{packed});
    track_->set_tint_color(packed_color{packed});
    puck_->set_tint_color(packed_color{packed});
}

void scroll_bar_control::add_part_attributes(uint64_t bits, bool animated) {
    add_attributes(bits, animated);
    track_->add_attributes(bits, animated);
    puck_->add_attributes(bits, animated);
}

void scroll_bar_control::remove_part_attributes(uint64_t bits, bool animated) {
    remove_attributes(bits, animated);
    track_->remove_attributes(bits, animated);
    puck_->remove_attributes(bits, animated);
}

// Leaves the puck alone so that it can outlast the track. At opacity 0 the bar also stops
// answering mouse buttons and cursor queries.
void scroll_bar_control::set_track_opacity(bool visible, float opacity) {
    set_opacity(opacity);
    set_visible(visible);
    track_->set_opacity(opacity);
    track_->set_visible(visible);
}
