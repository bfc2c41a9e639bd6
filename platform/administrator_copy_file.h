#pragma once
// Copying a file over another with administrator rights, for saving a file
// the user may not write.

#include <string>

#include "core/copy_over_checked_file.h"

// The program that does the copy: corvane_elevated_copy beside the running
// program.
std::string elevated_copy_program();

// Copies `source` over `target` with `helper` (corvane_elevated_copy) run
// through px_run_elevated, prompting "Enter your password to save " and the
// target. The helper refuses a target that is a link or no longer the file
// `expected` names, as the owner of its folder could make it while the
// password is asked for. Blocks until the user has answered, so it runs on a
// writer thread, never the main thread. On failure *message is
// px_run_elevated's error text.
bool administrator_copy_file(char const* source, char const* target, file_identity const& expected,
                             std::string* message, std::string const& helper = elevated_copy_program());
