/*
 * Both commands are one class that starts the window list's shut-down and, once that reports
 * success, stops the background work and queues the end of the process. Only the mode they pass
 * differs.
 */
#include "app/commands/quit_commands.h"

#include <memory>

#include "app/commands/exit_process.h"
#include "app/windows/application_window_list.h"
#include "core/main_thread_queue.h"
#include "ui/commands/command.h"

namespace {

class quit_command final : public command {
public:
    // `name` must outlive the command (a literal).
    quit_command(application_window_list& windows, char const* name, bool hot)
        : windows(windows), command_name(name), hot(hot) {}

    char const* name() const override { return command_name; }

    void run(value const&) override {
        // "hot_exit" passes 2 whatever the preferences say; "exit" lets the window list choose,
        // given whether the hot exit preference is non-zero.
        int const mode = hot ? 2 : windows.session_mode_for_quit(windows.hot_exit_mode() != 0);
        // The callback captures the list and not this command, so it needs nothing of the command
        // when it runs.
        application_window_list* list = &windows;
        windows.shut_down(false, mode, [list](bool done) {
            if (!done) return;
            list->stop_background_work(false);
            // After the current task, so that a start that handed the
            // command over hears its answer first.
            px_run_on_main_thread([] { exit_process(); }, 0);
        });
    }

private:
    application_window_list& windows;
    char const* const command_name;
    bool const hot;
};

}  // namespace

void add_quit_commands(application_window_list& windows) {
    windows.add_application_command(std::make_unique<quit_command>(windows, "exit", false));
    windows.add_application_command(std::make_unique<quit_command>(windows, "hot_exit", true));
}
