/*
 * Lets a scroll area shrink the column to nothing and scroll it in steps that follow the window's
 * scale, 20 pixels at scale 2.
 */
#include "tandril/text/control/annotations/scrollable_linear_container_control.h"

vec2 scrollable_linear_container_control::step_size() {
    double const step = 10 * ui_scale();
    return {step, step};
}

size_constraints_answer scrollable_linear_container_control::size_constraints(double available_width,
                                                                              double available_height) {
    size_constraints_answer answer = linear_container_control::size_constraints(available_width, available_height);
    answer.minimum = {0, 0};
    return answer;
}
