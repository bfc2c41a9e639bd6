#pragma once
// Running a command with administrator rights through the desktop's
// graphical privilege programs, which ask for the password themselves.

#include <string>

// Runs `arguments` (program first, `count` of them, no shell) through
// "gksudo" with `message` as its prompt, or through "pkexec" when gksudo
// cannot be started, and waits for it. Blocks the calling thread for as
// long as the user takes, so it must never run on the main thread. On
// failure *error says why: "Authorization failed", "pkexec failed",
// "pkexec cp failed", or "Unable to run gksudo or pkexec: " and the reason.
bool px_run_elevated(char const* const* arguments, size_t count, char const* message, std::string* error);
