#include "platform/elevation/run_elevated.h"

#include <vector>

#include "core/dcheck.h"
#include "core/result.h"
#include "core/spawn_process.h"
#include "core/thread.h"

namespace {

// Starts a program found on PATH with the standard streams of this process,
// so a password prompt on the terminal still works.
result<process_handle, basic_error> start(std::vector<char const*>& argv) {
    argv.push_back(nullptr);
    return spawn_process(argv[0], argv.data(), process_environment(), nullptr, nullptr, nullptr, nullptr,
                         spawn_search_path);
}

// The exit status, or `unknown` when the child could not be waited for.
int wait_for(process_handle& child, int unknown) {
    int status = unknown;
    if (!child.wait(&status)) return unknown;
    return status;
}

}  // namespace

bool px_run_elevated(char const* const* arguments, size_t count, char const* message, std::string* error) {
    CORVANE_DCHECK(is_main_thread() ? "px_run_elevated waits for the password prompt: not on the main thread" : "");

    // "--" ends gksudo's own options, so the command is never read as one.
    std::vector<char const*> gksudo_argv = {"gksudo", "-m", message, "--"};
    gksudo_argv.insert(gksudo_argv.end(), arguments, arguments + count);
    result<process_handle, basic_error> gksudo = start(gksudo_argv);
    if (gksudo.ok()) {
        if (wait_for(gksudo.value(), 1) == 0) return true;
        *error = "Authorization failed";
        return false;
    }

    std::vector<char const*> pkexec_argv = {"pkexec"};
    pkexec_argv.insert(pkexec_argv.end(), arguments, arguments + count);
    result<process_handle, basic_error> pkexec = start(pkexec_argv);
    if (!pkexec.ok()) {
        *error = "Unable to run gksudo or pkexec: " + pkexec.error().message;
        return false;
    }
    switch (wait_for(pkexec.value(), 127)) {
    case 0:
        return true;
    case 126:
        *error = "Authorization failed";
        return false;
    case 127:
        *error = "pkexec failed";
        return false;
    default:
        *error = "pkexec cp failed";
        return false;
    }
}
