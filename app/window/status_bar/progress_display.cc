#include "app/window/status_bar/progress_display.h"

#include "app/window/status_bar/update_progress_animation.h"
#include "ui/control/control.h"

progress_display::progress_display(control* owner, SP<progress_controller> progress, progress_label_control* label)
    : owner(owner), progress(std::move(progress)), label(label) {
    if (!this->progress->tasks().empty()) start_updates();
    this->progress->set_on_change([this] { start_updates(); });
}

progress_display::~progress_display() { progress->set_on_change(nullptr); }

void progress_display::start_updates() {
    if (owner->find_animation(update_progress_animation::animation_kind())) return;
    owner->add_animation(new update_progress_animation(progress, label));
}
