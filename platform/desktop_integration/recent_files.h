#pragma once
// The desktop's list of recently used files.

// Adds the file, as a file URI; nothing when the path cannot be one. Main
// thread only.
void px_add_recent_file(char const* path);
