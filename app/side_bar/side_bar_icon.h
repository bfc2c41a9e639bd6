#pragma once
// The icon at the left of a side-bar row: a themed control that is always
// exactly its theme-given size.

#include "ui/control/themed_control.h"

class side_bar_icon : public themed_control {
public:
    size_constraints_answer size_constraints(double available_width, double available_height) override;
};
