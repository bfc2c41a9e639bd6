/*
 * Stands in for a scroll area behind the scroller interface, keeping the requests a test checks
 * and ignoring the rest.
 */
#pragma once
// A scroller that records what a scroll target asks of it.

#include <vector>

#include "ui/scroll/scroll_interfaces.h"

class recording_scroller : public scroller {
public:
    void scroll_to(vec2, bool, bool) override {}
    // Only the horizontal part is kept.
    void scroll_by(vec2 delta, bool, bool) override { scrolled_by.push_back(delta.x); }
    void scroll_to_point(vec2, int, bool, bool) override {}
    void scroll_to_rect(rect r, int mode, bool, bool) override {
        // revealed and modes grow together, so equal indexes belong to the same call.
        revealed.push_back(r);
        modes.push_back(mode);
    }
    void update_scroll_bars() override {}
    void set_scroll_markers(std::vector<scroll_marker> const&) override {}
    void animate_content_size(content_size_keyframe const* keyframes, std::size_t count) override {
        // Copies the frames, so the caller's array need not outlive the call; a later call
        // replaces them.
        size_frames.assign(keyframes, keyframes + count);
    }
    void stop_content_size_animation() override {}

    std::vector<rect> revealed;
    std::vector<int> modes;
    std::vector<double> scrolled_by;
    std::vector<content_size_keyframe> size_frames;
};
