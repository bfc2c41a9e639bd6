#pragma once
// Moving files to the desktop's trash. Main thread only.

#include <string>

// Starts moving the file or folder to the trash and returns. When the
// trash refuses it, the user is asked whether to delete it permanently
// instead; a failed deletion is shown in a message box.
void px_move_to_trash(char const* path);

// The question asked when the trash refused the file.
std::string trash_failure_question(char const* path, char const* reason);
