/*
 * Lays out and draws one tab, and turns its mouse input into calls on the strip that owns it. A
 * left press starts a tab_drag_handler, which hands over to the strip once the pointer has moved
 * far enough. When neighbours cover one side, draw() clips the tab and keeps pixels from beneath
 * its edge in fade, and draw_overlay() blends them back over the tab and its children, so the two
 * must run in that order. The owner can be null once the tab has left the strip, so its users
 * check for that.
 */
#include "ui/tabs/tab_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "render/pixel_blocks.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "ui/commands/event_arguments.h"
#include "ui/tabs/tabset_control.h"

theme_class tab_control_class;
theme_class tab_close_button_class;

namespace {

constexpr double tiny = 1e-10;
constexpr uint32_t chord_modifiers =
    key_modifier::shift | key_modifier::ctrl | key_modifier::alt | key_modifier::super | key_modifier::altgr;

void declare_tab_control() {
    ensure_theme_class(&themed_control_class);
    add_property_impl("max_margin_trim", &tab_control::max_margin_trim_pixels, &tab_control::set_max_margin_trim, 0,
                      &tab_control_class);
    add_property_impl("close_button_side", &tab_control::close_button_side_name,
                      &tab_control::set_close_button_side_name, std::string("right"), &tab_control_class);
    tab_control_class.finalise();
}

void declare_tab_close_button() {
    ensure_theme_class(&button_control_class);
    add_property_impl("accent_tint_index", &tab_close_button::accent_tint_index,
                      &tab_close_button::set_accent_tint_index, -1, &tab_close_button_class);
    add_property_impl("accent_tint_modifier", &tab_close_button::accent_tint_modifier,
                      &tab_close_button::set_accent_tint_modifier, packed_color{0}, &tab_close_button_class);
    tab_close_button_class.finalise();
}

theme_class_registration tab_control_registration(&tab_control_class, "tab_control", &themed_control_class,
                                                  &declare_tab_control);
theme_class_registration tab_close_button_registration(&tab_close_button_class, "tab_close_button",
                                                       &button_control_class, &declare_tab_close_button);

double smoothstep(double t) { return t * t * (3 - 2 * t); }

}  // namespace

// --- tab_close_button

void tab_close_button::set_accent_color(packed_color c) {
    if (c == accent_color_) return;
    accent_color_ = c;
    retint();
}

void tab_close_button::set_accent_tint_index(int index) {
    if (index == accent_tint_index_) return;
    accent_tint_index_ = index;
    retint();
}

void tab_close_button::set_accent_tint_modifier(packed_color c) {
    if (c == accent_tint_modifier_) return;
    accent_tint_modifier_ = c;
    retint();
}

void tab_close_button::retint() {
    // An index outside the four layers tints nothing, so layer_at() is not asked for a layer
    // beyond them.
    if (accent_tint_index_ < 0 || accent_tint_index_ > 3) return;
    layer_at(accent_tint_index_).set_tint(packed_color{blended_tint(accent_color_, accent_tint_modifier_)});
    invalidate();
}

// --- tab_control

tab_control::tab_control(tabset_control* owner, control* content)
    : owner_(owner), content_(content), close_button_(new tab_close_button) {
    if (content_) add_child(content_.get());
    close_button_->set_action([this] {
        if (owner_) owner_->close_tab_of(this);
    });
    add_child(close_button_.get());
}

tab_control::~tab_control() = default;

void tab_control::set_max_margin_trim(int logical) {
    // Compared in device pixels, so the same logical number takes effect again after a change of
    // scale.
    double const device = to_device_pixels(logical);
    if (device == max_margin_trim_) return;
    max_margin_trim_ = device;
    if (parent()) parent()->child_size_changed(this);
}

std::string tab_control::close_button_side_name() const { return side == close_button_side::left ? "left" : "right"; }

void tab_control::set_close_button_side_name(std::string const& name) {
    close_button_side next;
    if (name == "left") {
        next = close_button_side::left;
    } else if (name == "right") {
        next = close_button_side::right;
    } else {
        return;
    }
    if (next == side) return;
    side = next;
    set_needs_layout();
}

bool tab_control::on_input(input_event const& event) {
    if (event.kind != mouse_button || !owner_) return themed_control::on_input(event);
    // These references keep the tab and the strip alive to the end, even if the model lets go of
    // them while it handles the event.
    SP<control> const keep(this);
    SP<tabset_control> const strip(owner_);
    auto const& e = event.data.mouse_button;
    // The model may rebuild this very tab while it handles the press (a row
    // that became current), taking it out of the window.
    ::window* const w = window();
    rect const at = rect_in_window();
    // The batch spans the model's answer and a close that may follow, so every way out from here
    // has to end it.
    strip->begin_changes();
    bool const handled = strip->source() && strip->source()->row_event(row_, event);
    // A click count of 0 marks a release, so the middle button closes the tab when it comes up.
    if (e.button == 3 && e.clicks == 0) {
        strip->close_tab_of(this);
        strip->end_changes();
        return true;
    }
    // A press with a modifier held starts no drag and falls through to the model's answer.
    if (e.button == 1 && e.clicks > 0 && (e.modifiers & chord_modifiers) == 0) {
        if (w) {
            vec2 const press{e.x, e.y};
            // The last argument is where in the tab the press fell: a press at x 130 on a tab that
            // starts at 100 gives 30.
            SP<drag_handler> const drag(new tab_drag_handler(strip.get(), row_, press, {e.x - at.x0, e.y - at.y0}));
            w->begin_drag(drag.get());
        }
        strip->end_changes();
        return true;
    }
    strip->end_changes();
    return handled || themed_control::on_input(event);
}

bool tab_control::on_hover_enter() {
    bool const answer = themed_control::on_hover_enter();
    if (owner_) owner_->tab_hover_changed(this);
    return answer;
}

bool tab_control::on_hover_leave() {
    bool const answer = themed_control::on_hover_leave();
    if (owner_) owner_->tab_hover_changed(this);
    return answer;
}

// The tab sets no limits of its own, only a preferred size, and the button adds to its width but
// not its height. With side margins of 10, a label of 80 and a button of 16 at scale 1, the width
// is 20 + 80 + 16 + 6 = 122.
size_constraints_answer tab_control::size_constraints(double available_width, double available_height) {
    rect const m = content_margin();
    vec2 content_size{0, 0};
    if (content_) {
        content_size =
            content_->size_constraints(available_width - m.x0 - m.x1, available_height - m.y0 - m.y1).preferred;
    }
    vec2 preferred{m.x0 + m.x1 + content_size.x, m.y0 + m.y1 + content_size.y};
    double const button = close_button_->size_constraints(0, 0).preferred.x;
    if (button > 0) preferred.x += button + to_device_pixels(6);
    double const inf = std::numeric_limits<double>::infinity();
    return {{0, 0}, {inf, inf}, preferred};
}

void tab_control::child_size_changed(control*) {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void tab_control::layout() {
    rect const b = bounds();
    double const width = b.x1, height = b.y1;
    double const gap = to_device_pixels(6);
    rect const m = content_margin();
    vec2 const button = close_button_->size_constraints(0, 0).minimum;

    double left = m.x0, right = m.x1;
    double const preferred = size_constraints(width, height).preferred.x;
    // Each margin gives up at most half the shortfall. With 122 preferred, a width of 113 and a
    // maximum trim of 6, trim is 4.5, so a left margin of 10 becomes 5 and a right one 5.5.
    if (preferred > width) {
        double const trim = std::min(max_margin_trim_, (preferred - width) / 2);
        left = std::max(left - std::ceil(trim), 0.0);
        right = std::max(right - trim, 0.0);
    }

    vec2 const wanted = content_ ? content_->size_constraints(0, 0).preferred : vec2{0, 0};
    // The button needs room beside 12 units of content, or beside all of it when that is narrower:
    // at scale 1 a button of 16 takes 12 + 16 + 6 = 34 between the margins. Without that room it
    // is placed past the right edge.
    bool const button_shown = button.x != 0 && std::min(wanted.x, 12.0) + button.x + gap <= width - left - right;
    bool const on_left = side == close_button_side::left;
    double button_x = std::ceil(width) + 1;
    if (button_shown) button_x = on_left ? left : width - right - button.x;

    double const content_x = button_shown && on_left ? left + button.x + gap : left;
    double const limit = button_shown && !on_left ? button_x - gap : width - right;
    // Content too wide for its space runs a little past the limit: with a right button at 80 and a
    // gap of 6 the limit is 74, and a long label ends at 79.
    double const content_right =
        wanted.x > limit - left ? std::ceil(limit + (button_shown ? 5 : 2)) : std::ceil(limit);
    // Centres the content between the margins; content taller than that space starts at the top
    // margin. With height 30, margins 4 and 3 and content 16, the 7 left over give 4, so y is 8.
    double const y = std::max(m.y0, m.y0 + std::round(((height - m.y0 - m.y1) - wanted.y + 0.01) / 2));
    if (content_) content_->set_frame({content_x, y, content_right, y + wanted.y});
    close_button_->set_frame({button_x, y, button_x + button.x, y + button.y});
    themed_control::layout();
}

bool tab_control::contains_point(double x, double y) {
    // While this is set draw() leaves out the covering clip and the fade, so a hit test that goes
    // through it meets the whole tab.
    in_hit_test = true;
    bool const inside = themed_control::contains_point(x, y);
    in_hit_test = false;
    return inside;
}

void tab_control::draw(px_render_context* context, rect dirty) {
    // Drops a strip left from a pass whose overlay did not use it up.
    fade = {};
    if (in_hit_test || !owner_) {
        themed_control::draw(context, dirty);
        return;
    }
    vec2 const covered = owner_->covered_extents(this);
    double const l = covered.x, r = covered.y;
    if (std::fabs(l) < tiny && std::fabs(r) < tiny) {
        themed_control::draw(context, dirty);
        return;
    }
    // The clip stays for the children; the parent's restore ends it.
    if (l > tiny && r > tiny) {
        context->clip_rect({0, 0, 0, 0});
        return;
    }
    rect const b = bounds();
    double const gap = to_device_pixels(6);
    bool const from_left = l > tiny;
    // The strip lies just inside the covered part. In a tab 100 wide with a gap of 6, 20 covered
    // on the left gives 14 to 20, and 20 covered on the right gives 80 to 86.
    double const strip_x0 = from_left ? l - gap : b.x1 - r;
    double const strip_x1 = strip_x0 + gap;
    context->clip_rect(from_left ? rect{l - gap + 1, 0, b.x1, b.y1} : rect{0, 0, b.x1 - r + gap, b.y1});
    // Must come before the tab draws, while the pixels beneath are still there, and after the
    // clip, which bounds what is saved.
    save_strip(context, {strip_x0, 0, strip_x1, 0.2 * b.y1}, from_left);
    themed_control::draw(context, dirty);
}

void tab_control::save_strip(px_render_context* context, rect strip, bool from_left) {
    pixel_buffer pixels;
    if (!context->get_pixel_buffer(&pixels)) return;
    vec2 const t = context->translation(), s = context->scale_factors();
    // Device columns and rows, rounded outward; far-off ones clamp first.
    auto const device = [](double v, bool up) {
        return static_cast<int>(std::clamp(up ? std::ceil(v) : std::floor(v), -1e9, 1e9));
    };
    int const x0 = device(strip.x0 * s.x + t.x, false), x1 = device(strip.x1 * s.x + t.x, true);
    int const y0 = device(strip.y0 * s.y + t.y, false), y1 = device(strip.y1 * s.y + t.y, true);
    int_rect const clip = context->clip();
    int_rect const area{{std::max({x0, clip.p0.x, 0}), std::max({y0, clip.p0.y, 0})},
                        {std::min({x1, clip.p1.x, pixels.width}), std::min({y1, clip.p1.y, pixels.height})}};
    // Leaving here keeps fade.saved empty, which tells draw_overlay() there is nothing to blend.
    // Past this point columns is at least 1, so the ramp can divide by it.
    if (!(area.p0.x < area.p1.x && area.p0.y < area.p1.y)) return;
    fade.columns = x1 - x0;
    // The ramp counts from the first column before clipping, so a strip cut by the clip keeps its
    // place in the ramp.
    fade.first_column = x0;
    fade.area = area;
    fade.from_left = from_left;
    int const w = area.p1.x - area.p0.x, h = area.p1.y - area.p0.y;
    fade.saved.resize(static_cast<std::size_t>(w) * h);
    copy_pixels(fade.saved.data(), w, 0, 0, pixels.pixels, pixels.stride, area.p0.x, area.p0.y, w, h);
}

void tab_control::draw_overlay(px_render_context* context, rect dirty) {
    themed_control::draw_overlay(context, dirty);
    if (fade.saved.empty()) return;
    pixel_buffer pixels;
    if (!context->get_pixel_buffer(&pixels)) return;
    int const w = fade.area.p1.x - fade.area.p0.x, h = fade.area.p1.y - fade.area.p0.y;
    for (int column = 0; column < w; ++column) {
        int const i = fade.area.p0.x + column - fade.first_column;
        double const ramp = smoothstep(static_cast<double>(i) / fade.columns);
        // The saved pixels are strongest at the end farther under the neighbour. With 6 columns
        // and a left neighbour, a is 255 in the first column, 236 in the second and 128 in the
        // fourth.
        auto const a = static_cast<uint32_t>(std::lround(255 * (fade.from_left ? 1 - ramp : ramp)));
        for (int row = 0; row < h; ++row) {
            uint32_t& p = fade.saved[static_cast<std::size_t>(row) * w + column];
            p = faded_pixel(p, a);
        }
    }
    blend_pixels(pixels.pixels, pixels.stride, fade.area.p0.x, fade.area.p0.y, fade.saved.data(), w, 0, 0, w, h);
    fade = {};
}

void tab_control::create_commands(std::vector<command*>* out) {
    themed_control::create_commands(out);
    out->push_back(new tab_context_menu_command(this));
}

// --- tab_drag_handler

tab_drag_handler::tab_drag_handler(tabset_control* tabset, int row, vec2 press_point, vec2 grab_offset)
    : tabset(tabset), row(row), press_point(press_point), grab_offset(grab_offset) {}

tab_drag_handler::~tab_drag_handler() = default;

int tab_drag_handler::handle_event(input_event const& event) {
    if (event.kind == mouse_move) {
        double const dx = event.data.mouse_move.x - press_point.x, dy = event.data.mouse_move.y - press_point.y;
        // Squares are compared, so 25 stands for 5 units: a move of 3 and 4 still waits, one of 4
        // and 4 starts the drag, which gets the original press point.
        if (!(dx * dx + dy * dy > 25)) return drag_used;
        tabset->begin_tab_drag(row, press_point, grab_offset);
        return drag_finished;
    }
    if (event.kind == mouse_button) {
        auto const& e = event.data.mouse_button;
        return e.button == 1 && e.clicks == 0 ? drag_finished : drag_unused;
    }
    if (event.kind == key && event.data.key.pressed && event.data.key.key == key_codes::escape) return drag_finished;
    return drag_unused;
}

// --- tab_context_menu_command

void tab_context_menu_command::run(value const& args) {
    // Without an "event" argument the owner gets the position 0, 0.
    int x = 0, y = 0;
    value const* event = nullptr;
    if (args.find_member("event", &event)) event_position_int(*event, &x, &y);
    if (tabset_control* owner = tab->owner()) owner->show_context_menu_of(tab, x, y);
}
