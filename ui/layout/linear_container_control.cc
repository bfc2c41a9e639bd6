/*
 * Measures children along one line and places them there. size_constraints and layout both walk
 * ordered_children from the front, offering each child what its predecessors left, so a change to
 * how lengths or gaps are counted in one belongs in the other too. The measured size is cached for
 * a single pair of available lengths. Whatever else affects it must clear the cache, which most
 * setters do through invalidate_layout before telling the parent to measure again.
 */
#include "ui/layout/linear_container_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/basic_hash_set.h"
#include "render/ui_scale.h"
#include "ui/layout/wanted_size.h"

theme_class linear_container_control_class;

namespace {

void declare_linear_container_control() {
    ensure_theme_class(&themed_control_class);
    add_property_impl("spacing", &linear_container_control::spacing, &linear_container_control::set_spacing, 0.0,
                      &linear_container_control_class);
    linear_container_control_class.finalise();
}

theme_class_registration linear_container_control_registration(&linear_container_control_class,
                                                              "linear_container_control", &themed_control_class,
                                                              &declare_linear_container_control);

// Control addresses are aligned, so their lowest bits hardly vary; folding the high bits down
// before and after the multiplication spreads the differences over the whole hash.
struct control_pointer_traits {
    static unsigned long hash(control* c) {
        auto v = reinterpret_cast<std::uintptr_t>(c);
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdull;
        return static_cast<unsigned long>(v ^ (v >> 33));
    }
    static bool equal(control* a, control* b) { return a == b; }
};

}  // namespace

linear_container_control::linear_container_control(int orientation) : orientation(orientation) {}

linear_container_control::~linear_container_control() = default;

void linear_container_control::tell_parent() {
    if (parent()) parent()->child_size_changed(this);
}

void linear_container_control::invalidate_layout() {
    cached_size.valid = false;
    set_needs_layout();
}

// The cache is keyed by the available lengths only, so it can't notice that a child now wants
// another size. It has to be dropped before the parent hears of the change, or the parent would be
// given the old answer.
void linear_container_control::child_size_changed(control*) {
    invalidate_layout();
    tell_parent();
}

void linear_container_control::on_children_changed() {
    invalidate_layout();
    tell_parent();
}

// An index past the end appends: 9 in a list of three becomes 3. The list is updated before the
// base class is called, so whatever runs from there already finds the child in ordered_children.
void linear_container_control::insert_child(control* child, std::size_t index) {
    index = std::min(index, ordered_children.size());
    ordered_children.insert(ordered_children.begin() + static_cast<std::ptrdiff_t>(index), child);
    control::add_child(child);
}

void linear_container_control::remove_child(control* child) {
    std::erase(ordered_children, child);
    control::remove_child(child);
}

// Finds the controls common to both lists by walking two sorted copies in step, then detaches and
// attaches only the others. Going from a, b, c to c, b, d keeps b and c, removes a and adds d. The
// base class methods are called by qualified name because this class's own remove_child would also
// edit ordered_children, which is replaced as a whole at the end.
void linear_container_control::set_children(std::vector<control*> children) {
    std::vector<control*> current = ordered_children;
    std::vector<control*> next = children;
    std::sort(current.begin(), current.end());
    std::sort(next.begin(), next.end());
    basic_hash_set<control*, control_pointer_traits> kept;
    for (std::size_t i = 0, j = 0; i < current.size() && j < next.size();) {
        if (current[i] < next[j]) {
            ++i;
        } else if (next[j] < current[i]) {
            ++j;
        } else {
            kept.insert(current[i]);
            ++i;
            ++j;
        }
    }
    auto const is_kept = [&kept](control* c) { return kept.find(c) != kept.end().position(); };
    std::vector<control*> const old = ordered_children;
    for (control* c : old) {
        if (!is_kept(c)) control::remove_child(c);
    }
    for (control* c : children) {
        if (!is_kept(c)) control::add_child(c);
    }
    ordered_children = std::move(children);
    invalidate_layout();
}

// Takes logical units but stores and compares device pixels, so a value that converts to the
// present spacing causes no new layout.
void linear_container_control::set_spacing(double logical) {
    double const device = to_device_pixels(logical);
    if (device == spacing_) return;
    spacing_ = device;
    invalidate_layout();
    tell_parent();
}

void linear_container_control::set_stretch_mask(int32_t mask) {
    if (mask == stretch_mask) return;
    stretch_mask = mask;
    invalidate_layout();
    tell_parent();
}

void linear_container_control::set_center_mask(int32_t mask) {
    if (mask == center_mask) return;
    center_mask = mask;
    invalidate_layout();
    tell_parent();
}

// Margins are part of the cached size but not of its key, so the cache is dropped here before the
// base class takes the new margin.
void linear_container_control::set_content_margin(rect logical) {
    rect const device{to_device_pixels(logical.x0), to_device_pixels(logical.y0), to_device_pixels(logical.x1),
                      to_device_pixels(logical.y1)};
    if (device == content_margin()) return;
    cached_size.valid = false;
    themed_control::set_content_margin(logical);
}

// Swaps the lengths on the way in and the answer on the way out for a column, so callers can read
// x as along the line and y as across it in either orientation.
vec2 linear_container_control::ask(control* child, double main_length, double cross_length) const {
    vec2 const w = horizontal() ? wanted_size(child->size_constraints(main_length, cross_length))
                                : wanted_size(child->size_constraints(cross_length, main_length));
    // Main, then cross.
    return horizontal() ? w : vec2{w.y, w.x};
}

// Reports the same size as minimum and preferred, with no maximum. In a row offered 300 with side
// margins of 10 and spacing 4, children wanting 100, 0 and 50 are offered 280, 176 and 176. The
// answer is 20 + 150 + 4 = 174, as the empty child adds no gap.
size_constraints_answer linear_container_control::size_constraints(double available_width,
                                                                    double available_height) {
    double const inf = std::numeric_limits<double>::infinity();
    if (cached_size.valid && cached_size.available == vec2{available_width, available_height}) {
        return {cached_size.size, {inf, inf}, cached_size.size};
    }
    rect const m = content_margin();
    double const main_margins = horizontal() ? m.x0 + m.x1 : m.y0 + m.y1;
    double const cross_margins = horizontal() ? m.y0 + m.y1 : m.x0 + m.x1;
    double remaining = (horizontal() ? available_width : available_height) - main_margins;
    double const inner_cross = (horizontal() ? available_height : available_width) - cross_margins;
    double sum = 0, largest_cross = 0;
    std::size_t empty = 0;
    for (control* child : ordered_children) {
        vec2 const wanted = ask(child, remaining, inner_cross);
        sum += wanted.x;
        largest_cross = std::max(largest_cross, wanted.y);
        if (wanted.x == 0) {
            ++empty;
        } else {
            // Wanted lengths are not clamped here, so the total may exceed what was offered and
            // the remainder passed to later children may be negative.
            remaining -= wanted.x + spacing_;
        }
    }
    std::size_t const n = ordered_children.size();
    double main_size = main_margins + sum;
    // The test also protects the unsigned subtraction, which would wrap round when there are no
    // children or all of them are empty.
    if (n > empty) main_size += spacing_ * static_cast<double>(n - empty - 1);
    double const cross_size = cross_margins + largest_cross;
    vec2 const size = horizontal() ? vec2{main_size, cross_size} : vec2{cross_size, main_size};
    cached_size.valid = true;
    cached_size.size = size;
    cached_size.available = {available_width, available_height};
    return {size, {inf, inf}, size};
}

rect linear_container_control::child_rect(double main_start, double main_length, double cross_start,
                                          double cross_length) const {
    if (horizontal()) return {main_start, cross_start, main_start + main_length, cross_start + cross_length};
    return {cross_start, main_start, cross_start + cross_length, main_start + main_length};
}

// Works in two passes: when a stretch mask is set, the first finds the share of each stretch
// child, and the second sets the frames. The far edges of bounds() serve as lengths, which relies
// on the bounds starting at zero.
void linear_container_control::layout() {
    rect const m = content_margin();
    rect const b = bounds();
    double const main_start = horizontal() ? m.x0 : m.y0;
    double const cross_start = horizontal() ? m.y0 : m.x0;
    double const main_length = horizontal() ? b.x1 : b.y1;
    double const inner_main = main_length - (horizontal() ? m.x0 + m.x1 : m.y0 + m.y1);
    double const inner_cross = (horizontal() ? b.y1 : b.x1) - (horizontal() ? m.y0 + m.y1 : m.x0 + m.x1);
    double const scale = ui_scale();

    auto const cross_extent = [&](std::size_t i, double wanted_cross, double* start, double* length) {
        bool const centred = (center_mask >> std::min<std::size_t>(i, 31)) & 1;
        // A child that is not centred, or is too large to centre, gets the full inner length
        // across the line. Flooring keeps half pixels out of the offset: 50 within 101 starts 25
        // in, not 25.5.
        if (centred && wanted_cross < inner_cross) {
            *start = cross_start + std::floor((inner_cross - wanted_cross) * 0.5);
            *length = wanted_cross;
        } else {
            *start = cross_start;
            *length = inner_cross;
        }
    };
    auto const stretches = [this](std::size_t i) { return (stretch_mask >> (i % 32)) & 1; };

    // With length 200, no margins and spacing 10, a fixed 50, a stretch child and a fixed 30 use
    // 80 plus two gaps, so the share is 100. The frames then run 0 to 50, 60 to 160 and 170 to
    // 200.
    double share = 0;
    if (stretch_mask != 0) {
        double remaining = inner_main, total = 0;
        std::size_t stretch_count = 0, empty = 0;
        for (std::size_t i = 0; i < ordered_children.size(); ++i) {
            if (stretches(i)) {
                ++stretch_count;
                // Only the gap is reserved, since the child's own length is not known until the
                // fixed children have been summed.
                remaining -= spacing_;
                continue;
            }
            double const main = std::min(remaining, ask(ordered_children[i], remaining, inner_cross).x);
            total += main;
            if (main == 0) {
                ++empty;
            } else {
                remaining -= main + spacing_;
            }
        }
        std::size_t const n = ordered_children.size();
        double used = (horizontal() ? m.x0 + m.x1 : m.y0 + m.y1) + total;
        if (n > empty) used += spacing_ * static_cast<double>(n - empty - 1);
        // On an overfull line the share is zero rather than negative; stretch children then get
        // empty frames and take no gap below.
        double const free = std::max(0.0, main_length - used);
        if (stretch_count) share = free / static_cast<double>(stretch_count);
    }

    double p = main_start, remaining = inner_main;
    for (std::size_t i = 0; i < ordered_children.size(); ++i) {
        control* child = ordered_children[i];
        vec2 const wanted = ask(child, remaining, inner_cross);
        double const main = stretch_mask != 0 && stretches(i) ? share : std::min(remaining, wanted.x);
        double cs = 0, cl = 0;
        cross_extent(i, wanted.y, &cs, &cl);
        rect const r = child_rect(p, main, cs, cl);
        // Shares can be fractions, such as 100 split among three, so frames are rounded whenever a
        // stretch mask is set. The running position stays unrounded, which keeps rounding errors
        // from adding up along the line.
        child->set_frame(stretch_mask != 0 ? pixel_round(scale, r) : r);
        // An empty child still gets a frame but moves nothing along, matching the gap count in
        // size_constraints.
        if (main != 0) {
            p += main + spacing_;
            remaining -= main + spacing_;
        }
    }
}

// A child that accepts focus stands for its whole subtree; only the others are searched further.
void linear_container_control::collect_focusable(std::vector<control*>* out) {
    for (control* c : ordered_children) {
        if (c->accepts_focus()) {
            out->push_back(c);
        } else {
            c->collect_focusable(out);
        }
    }
}
