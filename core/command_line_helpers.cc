/*
 * Scans the arguments linearly from index 1, so the first match wins.
 */
#include "core/command_line_helpers.h"

#include <cstring>

bool has_arg(char const* name, int argc, char const* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

bool get_arg_value(char const* prefix, int argc, char const* const* argv, std::string* out) {
    size_t prefix_length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i) {
        // Only the beginning is compared: prefix "--s" also accepts "--size=4=5" and yields "4=5",
        // as the search stops at the first '='.
        if (std::strncmp(argv[i], prefix, prefix_length) != 0) continue;
        char const* equals = std::strchr(argv[i], '=');
        out->assign(equals ? equals + 1 : "");
        return true;
    }
    return false;
}
