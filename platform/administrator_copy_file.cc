#include "platform/administrator_copy_file.h"

#include <string>

#include "core/path_functions.h"
#include "platform/elevation/run_elevated.h"

std::string elevated_copy_program() {
    return make_full_path(branch_path(this_executable_path()), "corvane_elevated_copy");
}

bool administrator_copy_file(char const* source, char const* target, file_identity const& expected,
                             std::string* message, std::string const& helper) {
    std::string const prompt = std::string("Enter your password to save ") + target;
    std::string const identity = file_identity_text(expected);
    // Separate words, no shell: the paths reach the helper as they are.
    char const* const arguments[] = {helper.c_str(), source, target, identity.c_str()};
    return px_run_elevated(arguments, 4, prompt.c_str(), message);
}
