#pragma once
// The count and log of background tasks. The application has one controller
// without parent, which keeps the log; each editor window has its own with
// the application's as parent, passing every task and message on, so the
// application's sees all of them. Tasks are not owned: a task is removed
// before it is destroyed. Held through SP: a posted message keeps its
// controller alive. Main thread, except report_message.

#include <string>
#include <vector>

#include "app/window/status_bar/progress_message_log.h"
#include "app/window/status_bar/task_progress.h"
#include "core/function.h"

class progress_controller final : public task_progress_listener {
public:
    static constexpr uint32_t log_capacity = 3000;

    explicit progress_controller(SP<progress_controller> parent);

    void add_task(task_progress* task);
    // A task that is not listed changes nothing and calls nothing.
    void remove_task(task_progress* task);

    // The mean of the tasks' fractions, each held to 0..1 (NaN as 0); 0
    // without tasks.
    double fraction() const;
    // Empty without tasks, the description of a single one, else "N tasks".
    std::string summary() const;
    // Seconds since the task list last went from empty to one task.
    double elapsed() const;

    // Any thread: the text reaches the top controller's log on the main
    // thread, in the order each thread reported.
    void report_message(std::string const& text) override;

    // Replace the previous callable; an empty one clears it. on_change runs
    // after a task is added or removed, on_message with each logged message.
    void set_on_change(function<void()> callable) { on_change = std::move(callable); }
    void set_on_message(function<void(std::string const&)> callable) { on_message = std::move(callable); }

    progress_controller* parent() const { return parent_.get(); }
    std::vector<task_progress*> const& tasks() const { return tasks_; }
    // Oldest first; always empty for a controller with a parent.
    std::vector<std::string> messages() const { return log.messages(); }

private:
    void log_message(std::string text);

    SP<progress_controller> const parent_;
    std::vector<task_progress*> tasks_;
    double start_time = 0;
    progress_message_log log;
    function<void()> on_change;
    function<void(std::string const&)> on_message;
};
