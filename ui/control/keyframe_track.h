#pragma once
// Time-stamped values of one animated quantity, kept in time order, and the
// value they give at a moment: the animations of one frame axis share it.

#include <vector>

class keyframe_track {
public:
    enum interpolation_kind : int { linear = 0, smoothstep = 1 };

    struct keyframe {
        double time;
        double value;
    };

    explicit keyframe_track(int interpolation) : interpolation(interpolation) {}

    // After every keyframe at the same time or earlier.
    void add(double time, double value);
    std::vector<keyframe> const& keyframes() const { return frames; }

    struct sample {
        bool running;  // false from the last keyframe on, or without any
        bool apply;    // false before the first keyframe
        double value;
    };
    sample at(double seconds) const;

private:
    int interpolation;
    std::vector<keyframe> frames;
};
