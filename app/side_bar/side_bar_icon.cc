/*
 * Sets a themed control's maximum size to its minimum, leaving layout no room to stretch it.
 */
#include "app/side_bar/side_bar_icon.h"

size_constraints_answer side_bar_icon::size_constraints(double available_width, double available_height) {
    size_constraints_answer answer = themed_control::size_constraints(available_width, available_height);
    answer.maximum = answer.minimum;
    return answer;
}
