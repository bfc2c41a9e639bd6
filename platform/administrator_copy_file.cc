#include "platform/administrator_copy_file.h"

#include <string>

#include "platform/elevation/run_elevated.h"

bool administrator_copy_file(char const* source, char const* target, std::string* message) {
    // The "--" keeps paths that begin with "-" paths for cp.
    std::string const prompt = std::string("Enter your password to save ") + target;
    char const* const arguments[] = {"cp", "--", source, target};
    return px_run_elevated(arguments, 4, prompt.c_str(), message);
}
