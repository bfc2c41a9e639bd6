#pragma once
// Writes the macro store to a macro file, in the indented JSON form, as the
// save dialog's answer. The write replaces the file atomically and is synced,
// so a failed save leaves the old file whole.

#include <string>

// Shows "Saved " + path, or the error "Unable to save " + path.
bool save_macro_file(std::string const& path);
