#include "platform/administrator_copy_file.h"

#include <string>
#include <utility>

#include "core/result.h"
#include "core/spawn_process.h"

namespace {

// Starts a program found on PATH with the standard streams of this process,
// so a password prompt on the terminal still works.
result<process_handle, basic_error> start(char const** argv) {
    return spawn_process(argv[0], argv, process_environment(), nullptr, nullptr, nullptr, nullptr, spawn_search_path);
}

// The exit status, or -1 when the child could not be waited for.
int wait_for(process_handle& child) {
    int status = -1;
    if (!child.wait(&status)) return -1;
    return status;
}

}  // namespace

bool administrator_copy_file(char const* source, char const* target, std::string* message) {
    // Each "--" ends the options of the program before it, so paths that
    // begin with "-" stay paths.
    std::string const prompt = std::string("Enter your password to save ") + target;
    char const* gksudo_argv[] = {"gksudo", "-m", prompt.c_str(), "--", "cp", "--", source, target, nullptr};
    result<process_handle, basic_error> gksudo = start(gksudo_argv);
    if (gksudo.ok()) {
        if (wait_for(gksudo.value()) == 0) return true;
        *message = "Authorization failed";
        return false;
    }

    char const* pkexec_argv[] = {"pkexec", "cp", "--", source, target, nullptr};
    result<process_handle, basic_error> pkexec = start(pkexec_argv);
    if (!pkexec.ok()) {
        *message = "Unable to run gksudo or pkexec: " + pkexec.error().message;
        return false;
    }
    switch (wait_for(pkexec.value())) {
    case 0:
        return true;
    case 126:
        *message = "Authorization failed";
        return false;
    case 127:
        *message = "pkexec failed";
        return false;
    default:
        *message = "pkexec cp failed";
        return false;
    }
}
