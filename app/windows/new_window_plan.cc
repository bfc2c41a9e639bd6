/*
 * Reads each saved setting on its own, so a missing or wrongly typed value falls back to its
 * default without spoiling the others.
 */
#include "app/windows/new_window_plan.h"

#include <cmath>

#include "render/ui_scale.h"

namespace {

// A non-finite number is already stored in `out` when this returns false, so use `out` only after
// true.
bool number_of(settings const& session, char const* key, double* out) {
    value const* v = session.get(substring(key));
    return v && v->copy_to(out) && std::isfinite(*out);
}

bool bool_of(settings const& session, char const* key) {
    value const* v = session.get(substring(key));
    return v && v->kind() == vkBOOL && v->as_bool();
}

}  // namespace

new_window_plan plan_new_window(settings const& session, bool remember_full_screen) {
    new_window_plan plan;
    double const default_width = std::trunc(to_device_pixels(800));
    double const default_height = std::trunc(to_device_pixels(600));
    plan.width = default_width;
    plan.height = default_height;
    double given = 0;
    if (number_of(session, "new_window_width", &given)) plan.width = std::trunc(given);
    if (number_of(session, "new_window_height", &given)) plan.height = std::trunc(given);
    // Each side is checked alone: at a scale of 1, a saved 10 by 700 becomes 800 by 700.
    if (plan.width < to_device_pixels(16)) plan.width = default_width;
    if (plan.height < to_device_pixels(16)) plan.height = default_height;
    plan.full_screen = remember_full_screen && bool_of(session, "new_window_full_screen");
    plan.maximized = bool_of(session, "new_window_maximized");
    value const* position = session.get(substring("new_window_position"));
    if (position && position->kind() == vkARRAY && position->as_array().size() == 2) {
        value_array const& point = position->as_array();
        // Both coordinates must be finite numbers. `x` may be filled even when `y` fails, so check
        // `has_position` before using either.
        plan.has_position = point[0].copy_to(&plan.x) && point[1].copy_to(&plan.y) && std::isfinite(plan.x) &&
                            std::isfinite(plan.y);
    }
    return plan;
}
