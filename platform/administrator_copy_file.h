#pragma once
// Copying a file over another with administrator rights, for saving a file
// the user may not write.

#include <string>

// Runs "gksudo", or "pkexec" when gksudo cannot be started, to copy `source`
// over `target` with cp, and waits for it. On failure *message says why:
// "Authorization failed", "pkexec failed", "pkexec cp failed", or
// "Unable to run gksudo or pkexec: " and the reason.
bool administrator_copy_file(char const* source, char const* target, std::string* message);
