#pragma once
// A control that answers fixed size constraints, counts how often it is
// asked and remembers the last available size, for container tests.

#include <limits>

#include "ui/control/control.h"

class sized_control : public control {
public:
    explicit sized_control(vec2 preferred, vec2 minimum = {0, 0},
                           vec2 maximum = {std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::infinity()})
        : answer{minimum, maximum, preferred} {}

    size_constraints_answer size_constraints(double available_width, double available_height) override {
        ++asks;
        last_available = {available_width, available_height};
        return answer;
    }
    bool accepts_focus() override { return focusable; }

    size_constraints_answer answer;
    int asks = 0;
    vec2 last_available;
    bool focusable = false;
};
