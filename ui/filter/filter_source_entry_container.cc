/*
 * Stacks the one or two labels of a list row, separated by a spacing that can be set from the
 * theme. Measuring and layout both find the lower label through second_line, so they agree on
 * whether there is one. Only the first two children are ever measured or placed.
 */
#include "ui/filter/filter_source_entry_container.h"

#include <algorithm>
#include <limits>

theme_class filter_source_entry_container_class;

namespace {

// The parent class is ensured first, and the property is added before the class is finalised.
void declare_filter_source_entry_container() {
    ensure_theme_class(&control_class);
    add_property_impl("spacing", &filter_source_entry_container::spacing,
                      &filter_source_entry_container::set_spacing, 2.0, &filter_source_entry_container_class);
    filter_source_entry_container_class.finalise();
}

theme_class_registration filter_source_entry_container_registration(&filter_source_entry_container_class,
                                                                    "filter_source_entry_container", &control_class,
                                                                    &declare_filter_source_entry_container);

}  // namespace

void filter_source_entry_container::set_spacing(double value) {
    if (value == spacing_) return;
    spacing_ = value;
    set_needs_layout();
}

// Null in single-line mode, even if a second child exists, and in an empty container.
control* filter_source_entry_container::second_line() const {
    if (single_line || !first_child()) return nullptr;
    return first_child()->next_sibling();
}

size_constraints_answer filter_source_entry_container::size_constraints(double available_width,
                                                                        double available_height) {
    double const unbounded = std::numeric_limits<double>::max();
    vec2 size{0, 0};
    if (control* first = first_child()) size = first->size_constraints(available_width, available_height).preferred;
    if (control* second = second_line()) {
        vec2 const below = second->size_constraints(0, 0).preferred;
        // Lines of 100 by 16 and 140 by 12 with a spacing of 2 give 140 by 30.
        size = {std::max(size.x, below.x), size.y + spacing_ + below.y};
    }
    return {{0, 0}, {unbounded, unbounded}, size};
}

void filter_source_entry_container::layout() {
    control* first = first_child();
    if (!first) return;
    double const width = frame().x1 - frame().x0;
    vec2 const top = first->size_constraints(width, frame().y1 - frame().y0).preferred;
    first->set_frame({0, 0, std::min(top.x, width), top.y});
    if (control* second = second_line()) {
        // Asked with the same arguments as in size_constraints, so the height reserved there fits
        // the one used here. Only the width is cut to the frame.
        vec2 const below = second->size_constraints(0, 0).preferred;
        double const y = top.y + spacing_;
        second->set_frame({0, y, std::min(below.x, width), y + below.y});
    }
}
