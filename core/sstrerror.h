#pragma once
// The message of an errno value, safe to call from any thread.

#include <string>

// Empty when the system has no message for it.
std::string sstrerror(int err);
