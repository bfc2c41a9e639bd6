/*
 * Turns the time since a caret's last change into an opacity byte, and finds the next redraw by
 * sampling that same function ahead one step at a time, so the two cannot disagree.
 */
#include "tandril/text/control/carets/caret_blink.h"

#include <cmath>

namespace {

constexpr double step_seconds = 1.0 / 30.0;
constexpr double e_minus_one = 1.718281828459045;
// Smooth and phase carets stay fully lit this long after a change.
constexpr double fade_delay_seconds = 0.25;

}  // namespace

uint8_t caret_opacity(CaretStyle style, double now, double last_change, double interval) {
    if (style == CaretStyle::solid || !(interval > 0)) return 255;
    // Rounds `now` to the nearest step, so t can fall just below zero right after a change; that
    // counts as fully lit.
    double t = std::floor(now / step_seconds + 0.5) * step_seconds - last_change;
    bool const fades = style == CaretStyle::smooth || style == CaretStyle::phase;
    if (fades) t -= fade_delay_seconds;
    if (!(t >= 0)) return 255;
    double const p = t / interval - std::floor(t / interval);
    double const angle = p * M_PI;
    double dim = 0;
    if (style == CaretStyle::phase) {
        double const s = (std::exp(std::sin(angle)) - 1) / e_minus_one;
        dim = s * s;
    } else if (style == CaretStyle::smooth) {
        double const s = (std::exp(std::sin(angle)) - 1) / e_minus_one;
        dim = s < 0.5 ? s * s : 1 - (1 - s) * (1 - s);
    } else {
        // Other styles switch hard: with an interval of 0.9 the caret is lit for 0.6 s, then dark
        // for 0.3 s.
        dim = p < 2.0 / 3.0 ? 0 : 1;
    }
    auto const level = static_cast<int>(std::floor((1 - dim) * 255 + 0.5));
    // Drops the low four bits, so 254 becomes 240 while 255 stays fully opaque.
    return static_cast<uint8_t>(level >= 255 ? 255 : level & 0xF0);
}

double next_caret_change(CaretStyle style, double now, double last_change, double interval) {
    uint8_t const current = caret_opacity(style, now, last_change, interval);
    for (int k = 1; k <= 30; ++k) {
        if (caret_opacity(style, now + k * step_seconds, last_change, interval) != current) return k * step_seconds;
    }
    return 0.1;
}
