/*
 * Takes the launcher's token out of the environment, copying it first because unsetenv can
 * invalidate getenv's pointer.
 */
#include "platform/desktop_integration/activation_token.h"

#include <cstdlib>

std::string px_take_activation_token() {
    char const* token = getenv("XDG_ACTIVATION_TOKEN");
    if (!token) return {};
    std::string taken(token);
    unsetenv("XDG_ACTIVATION_TOKEN");
    return taken;
}
