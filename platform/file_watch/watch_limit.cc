/*
 * Offers to multiply the inotify watch limit by eight and runs the change with administrator
 * rights. offer_watch_limit_raise checks that the raise is possible and passes a heap-allocated
 * request to ask; an OK starts raise_on_worker, which blocks on the password prompt and posts the
 * outcome back to the main thread. A failure there asks again with the error shown, while a
 * success runs the retry.
 */
#include "platform/file_watch/watch_limit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/thread.h"
#include "platform/elevation/run_elevated.h"

namespace {

// Nothing asks until a dialog is given: the raise is never made unasked.
watch_limit_services default_services() {
    watch_limit_services defaults;
    defaults.run_elevated = [](char const* const* arguments, size_t count, char const* message, std::string* error) {
        return px_run_elevated(arguments, count, message, error);
    };
    return defaults;
}

watch_limit_services services = default_services();
// Stays set after a cancel or a failed precondition, so the user is not asked again. A retry that
// worked or a replacement of the services clears it.
bool limit_asked = false;

bool exists(std::string const& path) { return access(path.c_str(), F_OK) == 0; }

bool is_folder(std::string const& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The current limit, 0 when it cannot be read.
unsigned long read_limit(std::string const& path) {
    FILE* file = fopen(path.c_str(), "r");
    if (!file) return 0;
    char text[65] = {};
    // Reads at most 64 bytes, which leaves the last of the 65 for the terminator.
    size_t const length = fread(text, 1, 64, file);
    fclose(file);
    text[length] = '\0';
    return strtoul(text, nullptr, 10);
}

// Has one owner at a time: the question's answer, then the worker, then the main thread callback.
// Whichever ends the sequence deletes it.
struct raise_request {
    unsigned long current = 0;
    unsigned long raised = 0;
    function<bool() &&> retry;
    std::string error;  // of the last failed raise
};

void ask(raise_request* request);

// The worker's half: the shell gets the two numbers in its text and the
// paths as its own arguments, so no path is ever parsed as shell syntax.
void* raise_on_worker(void* argument) {
    auto* request = static_cast<raise_request*>(argument);
    watch_limit_files const& files = services.files;
    bool const folder = is_folder(files.sysctl_folder);
    std::string const setting = "fs.inotify.max_user_watches=" + std::to_string(request->raised);
    // A file of our own in the folder is overwritten, but sysctl.conf holds other settings and is
    // only appended to. The second command applies the value to the running kernel at once.
    std::string const command =
        std::string("echo ") + setting + (folder ? " > \"$1\"" : " >> \"$1\"") + "; \"$2\" -w " + setting;
    std::string const target = folder ? files.sysctl_folder + "/40-inotify-max-user-watches.conf" : files.sysctl_conf;
    CORVANE_LOG_HERE << "Running as root: " << command << " (1: " << target << ", 2: " << files.sysctl << ")";
    // After the command text, "sh" becomes $0, the target $1 and the sysctl program $2.
    char const* const arguments[] = {"/bin/sh", "-c", command.c_str(), "sh", target.c_str(), files.sysctl.c_str()};
    std::string error;
    bool const raised = services.run_elevated(arguments, 6, "Enter your password to increase inotify watches", &error);
    px_run_on_main_thread(
        [request, raised, error]() {
            if (!raised) {
                request->error = error;
                ask(request);
                return;
            }
            // The flag is cleared only if the watch could now be added; otherwise a raise that did
            // not help would lead to the same question again.
            if (std::move(request->retry)()) limit_asked = false;
            delete request;
        },
        0);
    return nullptr;
}

void ask(raise_request* request) {
    std::string message =
        "Your system is not configured with enough inotify watches, this means we will be unable to track file "
        "system changes and some features may not work. We can attempt to increase the limit from " +
        std::to_string(request->current) + " to " + std::to_string(request->raised) +
        " for you. This requires root permissions.";
    if (!request->error.empty()) message += "\nError: " + request->error;
    services.ask(message, "inotify limit reached", "Change Limit", [request](bool ok) {
        if (!ok) {
            delete request;
            return;
        }
        thread_handle const worker = create_thread(raise_on_worker, request);
        if (worker == 0) {
            delete request;
            return;
        }
        detach_thread(worker);
    });
}

}  // namespace

void set_watch_limit_services(watch_limit_services replacement) {
    services = std::move(replacement);
    limit_asked = false;
}

void offer_watch_limit_raise(function<bool() &&>&& retry) {
    if (limit_asked) return;
    limit_asked = true;
    watch_limit_files const& files = services.files;
    if (!services.ask || !services.run_elevated) return;
    if (!exists(files.sysctl_conf) && !is_folder(files.sysctl_folder)) return;
    if (!exists(files.sysctl) || !exists(files.max_user_watches)) return;
    unsigned long const current = read_limit(files.max_user_watches);
    // A limit of 8192 becomes 65536. If the product wraps around, dividing by 8 no longer gives
    // the current value, and nothing is offered.
    unsigned long const raised = current * 8;
    if (current == 0 || raised / 8 != current) return;
    ask(new raise_request{current, raised, std::move(retry), {}});
}
