#pragma once
// Copying a file over another with administrator rights, for saving a file
// the user may not write.

#include <string>

// Copies `source` over `target` with cp through px_run_elevated, prompting
// "Enter your password to save " and the target. Blocks until the user has
// answered, so it runs on a writer thread, never the main thread. On
// failure *message is px_run_elevated's error text.
bool administrator_copy_file(char const* source, char const* target, std::string* message);
