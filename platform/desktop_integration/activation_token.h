#pragma once
// The token a launcher hands us so that the window we open may take focus.

#include <string>

// XDG_ACTIVATION_TOKEN, removed from the environment so that it is used
// once; empty when it is not set.
std::string px_take_activation_token();
