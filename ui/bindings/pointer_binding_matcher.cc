/*
 * Turns mouse and scroll events into the command text of a matching binding and the number of
 * times to run it. Scroll distances gather in two remainders until a whole step is due. A press
 * stores its button and click count, which the later release needs to find its binding. The result
 * points into the member text, so it holds only until text is next assigned.
 */
#include "ui/bindings/pointer_binding_matcher.h"

#include <cmath>

#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/input_event.h"

namespace {

// Takes the whole steps off a remainder toward zero.
int take_steps(double* remainder) {
    // Truncation keeps the sign of what is left: -2.5 gives 2 steps and leaves -0.5 for later
    // events.
    double const steps = std::trunc(*remainder);
    *remainder -= steps;
    return static_cast<int>(std::fabs(steps));
}

}  // namespace

pointer_binding const* pointer_binding_matcher::find(int32_t wanted, int click_count, uint32_t modifiers, double x,
                                                   double y) {
    // Only double and triple clicks count as such; a fourth click in a row is looked up as a
    // single one.
    int const counted = click_count == 2 || click_count == 3 ? click_count : 1;
    return table->find(wanted, counted, modifiers, &checker, user_data, x, y);
}

pointer_binding_matcher::match_result pointer_binding_matcher::with_event_arguments(std::string const& command,
                                                                                    double x, double y,
                                                                                    double ui_scale) {
    substring name;
    value args;
    if (!parse_command_string(substring(command), &name, &args)) {
        CORVANE_LOG_HERE << "Unable to parse command: " << command;
        return {};
    }
    // A command without arguments gets an empty object to hold the event; arguments of another
    // kind go through unchanged, without it.
    if (args.is_null()) args.set_object();
    if (args.kind() == vkOBJECT) {
        // Divided by the scale here, while the binding lookup takes the coordinates as they came:
        // x 300 at scale 2 is passed as 150.
        value_map event{{"x", value::make_double(x / ui_scale)},
                        {"y", value::make_double(y / ui_scale)},
                        {"button", value::make_int(button)}};
        args.as_object()["event"] = value(std::move(event));
    }
    text = format_command_string(name, args);
    return {text.c_str(), 1};
}

pointer_binding_matcher::match_result pointer_binding_matcher::handle_event(input_event const& event, double ui_scale) {
    if (!table) return {};
    if (event.kind == scroll) {
        auto const& s = event.data.scroll;
        // Small distances add up: three events of 0.4 make 1.2, one step with about 0.2 left over.
        // One event steps along one axis only; the other remainder waits.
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
        // Overwrites the pressed button, so a release after a scroll step no longer matches its
        // press.
        button = step_button;
        press_x = press_y = -1;
        pointer_binding const* found = find(step_button, 1, s.modifiers, s.x, s.y);
        if (!found || found->release_command.empty()) return {};
        text = found->release_command;
        // Scroll commands go out as written, without event arguments, to be run once per step.
        return {text.c_str(), steps};
    }
    if (event.kind != mouse_button) return {};
    auto const& b = event.data.mouse_button;
    // A press or release drops any partial scroll step.
    remainder_x = remainder_y = 0;
    // A click count of 0 marks a release.
    if (b.clicks != 0) {
        button = b.button;
        clicks = b.clicks;
        press_x = b.x;
        press_y = b.y;
        pointer_binding const* found = find(b.button, b.clicks, b.modifiers, b.x, b.y);
        if (!found || found->press_command.empty()) return {};
        return with_event_arguments(found->press_command, b.x, b.y, ui_scale);
    }
    // Button 0 means there was no press to pair with.
    if (button == 0 || b.button != button) return {};
    // Uses the click count stored at the press, as the release has none, but the modifiers and
    // position of the release.
    pointer_binding const* found = find(b.button, clicks, b.modifiers, b.x, b.y);
    if (!found || found->release_command.empty()) return {};
    return with_event_arguments(found->release_command, b.x, b.y, ui_scale);
}
