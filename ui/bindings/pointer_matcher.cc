#include "ui/bindings/pointer_matcher.h"

#include <cmath>

#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/input_event.h"

namespace {

// Takes the whole steps off a remainder toward zero.
int take_steps(double* remainder) {
    double const steps = std::trunc(*remainder);
    *remainder -= steps;
    return static_cast<int>(std::fabs(steps));
}

}  // namespace

pointer_binding const* pointer_matcher::find_binding(int32_t wanted, int click_count, uint32_t modifiers, double x,
                                                     double y) {
    if (!table) return nullptr;
    int const counted = click_count == 2 || click_count == 3 ? click_count : 1;
    // A held button's own bit is not part of its binding's modifiers.
    uint32_t const own_bit = wanted >= 1 && wanted <= 32 ? 1u << (wanted - 1) : 0;
    auto& all = table->bindings;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->button != wanted) continue;
        if (it->count > 0 && it->count != counted) continue;
        if ((it->modifiers & ~own_bit) != (modifiers & ~own_bit)) continue;
        bool holds = true;
        if (checker) {
            for (auto const& context : it->contexts) {
                if (!checker(context, user_data, x, y)) {
                    holds = false;
                    break;
                }
            }
        }
        if (holds) return &*it;
    }
    return nullptr;
}

pointer_matcher::match_result pointer_matcher::with_event_arguments(std::string const& command, double x, double y,
                                                                    double ui_scale) {
    substring name;
    value args;
    if (!parse_command_string(substring(command), &name, &args)) {
        CORVANE_LOG_HERE << "Unable to parse command: " << command;
        return {};
    }
    if (args.is_null()) args.set_object();
    if (args.kind() == vkOBJECT) {
        value_map event{{"x", value::make_double(x / ui_scale)},
                        {"y", value::make_double(y / ui_scale)},
                        {"button", value::make_int(button)}};
        args.as_object()["event"] = value(std::move(event));
    }
    text = format_command_string(name, args);
    return {text.c_str(), 1};
}

pointer_matcher::match_result pointer_matcher::match(input_event const& event, double ui_scale) {
    if (!table) return {};
    if (event.kind == scroll) {
        auto const& s = event.data.scroll;
        remainder_x += s.dx;
        remainder_y += s.dy;
        int32_t step_button = 0;
        int steps = 0;
        // A vertical step goes before a horizontal one.
        if (std::fabs(remainder_y) >= 1) {
            step_button = remainder_y < 0 ? scroll_up_button : scroll_down_button;
            steps = take_steps(&remainder_y);
        } else if (std::fabs(remainder_x) >= 1) {
            step_button = remainder_x < 0 ? scroll_left_button : scroll_right_button;
            steps = take_steps(&remainder_x);
        } else {
            return {};
        }
        button = step_button;
        press_x = press_y = -1;
        pointer_binding const* found = find_binding(step_button, 1, s.modifiers, s.x, s.y);
        if (!found || found->release_command.empty()) return {};
        text = found->release_command;
        return {text.c_str(), steps};
    }
    if (event.kind != mouse_button) return {};
    auto const& b = event.data.mouse_button;
    remainder_x = remainder_y = 0;
    if (b.clicks != 0) {
        button = b.button;
        clicks = b.clicks;
        press_x = b.x;
        press_y = b.y;
        pointer_binding const* found = find_binding(b.button, b.clicks, b.modifiers, b.x, b.y);
        if (!found || found->press_command.empty()) return {};
        return with_event_arguments(found->press_command, b.x, b.y, ui_scale);
    }
    if (button == 0 || b.button != button) return {};
    pointer_binding const* found = find_binding(b.button, clicks, b.modifiers, b.x, b.y);
    if (!found || found->release_command.empty()) return {};
    return with_event_arguments(found->release_command, b.x, b.y, ui_scale);
}
