#pragma once
// Ties a window's progress controller to the label that shows it: while
// tasks run, an update_progress_animation on the owning control keeps the
// label current; each change of the task list starts one when none runs.
// The owner (the status bar) keeps this for as long as it shows the label.

#include "app/window/status_bar/progress_controller.h"

class control;
class progress_label_control;

class progress_display {
public:
    // The label belongs to the owner; both outlive this object.
    progress_display(control* owner, SP<progress_controller> progress, progress_label_control* label);
    // Clears the controller's change callback.
    ~progress_display();
    progress_display(progress_display const&) = delete;
    progress_display& operator=(progress_display const&) = delete;

private:
    void start_updates();

    control* owner;
    SP<progress_controller> progress;
    progress_label_control* label;
};
