#pragma once
// Moves a scroll area's scrolled size smoothly through keyframes (one per
// time, in time order). Past the last keyframe, or when it goes while
// still bound, the area measures its content again.

#include <vector>

#include "ui/control/control_animation.h"
#include "ui/scroll/scroll_interfaces.h"

class scroll_area_control;

class scroll_target_size_animation : public control_animation {
public:
    explicit scroll_target_size_animation(scroll_area_control* area) : area(area) {}
    ~scroll_target_size_animation() override;

    uint16_t kind() const override;
    bool step(double seconds) override;
    bool redraws_control() const override { return false; }

    // A keyframe at a time already present replaces it.
    void add_keyframe(content_size_keyframe k);
    // The area is going away, or no longer follows this animation.
    void unbind() { area = nullptr; }

private:
    scroll_area_control* area;
    std::vector<content_size_keyframe> keyframes;
};
