#pragma once
// Keeps a progress label in step with its controller while tasks run: the
// percentage once the tasks look slow enough to be worth showing, and the
// task names as the tool tip. It ends, after clearing the label, when the
// last task is gone.

#include <cstdint>
#include <string>

#include "app/window/status_bar/progress_controller.h"
#include "ui/control/control_animation.h"

class progress_label_control;

// The label's text for the controller's state: "%2d%%" while below 100 %
// with a task running that has taken over a second, or that already shows,
// or that looks set to take over twice its elapsed time; else empty.
std::string progress_label_text(double fraction, double elapsed, bool has_tasks, bool label_shows_text);

// Sets the label's text and tool tip; true while tasks remain.
bool update_progress_label(progress_controller const& progress, progress_label_control* label);

class update_progress_animation final : public control_animation {
public:
    // The label outlives the animation: both belong to the status bar.
    update_progress_animation(SP<progress_controller> progress, progress_label_control* label)
        : progress(std::move(progress)), label(label) {}

    static uint16_t animation_kind();
    uint16_t kind() const override { return animation_kind(); }
    bool step(double) override { return update_progress_label(*progress, label); }
    bool redraws_control() const override { return false; }

private:
    SP<progress_controller> progress;
    progress_label_control* label;
};
