#pragma once
// A themed frame with a gauge child ("progress_gauge_control") whose width
// follows a progress value from 0 to 1; it can follow a float stream.

#include <memory>

#include "ui/control/themed_control.h"
#include "ui/observe/stream_source.h"

extern theme_class progress_bar_control_class;

class progress_bar_control : public themed_control {
public:
    progress_bar_control();
    ~progress_bar_control() override;

    ::theme_class* theme_class() const override { return &progress_bar_control_class; }
    void layout() override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control*) override;
    bool clips_content() override { return false; }

    float progress() const { return progress_; }
    // Clamped to 0 to 1; NaN counts as 0.
    void set_progress(float value);
    void bind_progress(stream_source<float>* source);
    control* gauge() const { return gauge_.get(); }

private:
    class progress_follower;

    float progress_ = 0;
    std::unique_ptr<progress_follower> follower;
    SP<control> gauge_;
};
