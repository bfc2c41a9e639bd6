#pragma once
// A position animation for a control whose place decides how its parent
// divides its room (a sliding side bar): every move asks the parent for a
// new layout, so its neighbours follow.

#include "ui/control/position_animation.h"

class layout_influencing_position_animation final : public position_animation {
public:
    using position_animation::position_animation;

private:
    void apply(double value) override;
};
