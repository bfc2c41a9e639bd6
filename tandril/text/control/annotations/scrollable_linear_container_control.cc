#include "tandril/text/control/annotations/scrollable_linear_container_control.h"

vec2 scrollable_linear_container_control::step_size() {
    double const step = 10 * ui_scale();
    return {step, step};
}
