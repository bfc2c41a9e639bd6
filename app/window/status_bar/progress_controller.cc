#include "app/window/status_bar/progress_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/main_thread_queue.h"
#include "ui/control/ui_clock.h"

namespace {

double held_fraction(double f) {
    if (std::isnan(f)) return 0;
    return std::clamp(f, 0.0, 1.0);
}

}  // namespace

progress_controller::progress_controller(SP<progress_controller> parent)
    : parent_(std::move(parent)), log(parent_ ? 0 : log_capacity) {}

void progress_controller::add_task(task_progress* task) {
    if (parent_) parent_->add_task(task);
    if (tasks_.empty()) start_time = ui_now_seconds();
    tasks_.push_back(task);
    if (on_change) on_change();
}

void progress_controller::remove_task(task_progress* task) {
    if (parent_) parent_->remove_task(task);
    auto const found = std::find(tasks_.begin(), tasks_.end(), task);
    if (found == tasks_.end()) return;
    tasks_.erase(found);
    if (on_change) on_change();
}

double progress_controller::fraction() const {
    if (tasks_.empty()) return 0;
    double sum = 0;
    for (task_progress* task : tasks_) sum += held_fraction(task->fraction());
    return sum / static_cast<double>(tasks_.size());
}

std::string progress_controller::summary() const {
    if (tasks_.empty()) return {};
    if (tasks_.size() == 1) {
        char const* description = tasks_.front()->description();
        return description ? description : "";
    }
    return std::to_string(tasks_.size()) + " tasks";
}

double progress_controller::elapsed() const { return ui_now_seconds() - start_time; }

void progress_controller::report_message(std::string const& text) {
    if (parent_) {
        parent_->report_message(text);
        return;
    }
    // The item keeps the controller alive: a message posted while the
    // application shuts down must not reach a freed controller.
    px_run_on_main_thread([self = SP<progress_controller>(this), text]() mutable { self->log_message(std::move(text)); },
                          0);
}

void progress_controller::log_message(std::string text) {
    log.add(text);
    if (on_message) on_message(text);
}
