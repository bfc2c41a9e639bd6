#pragma once
// The title text of a native window.

#include <string>

// The text, " - " when it is not empty, the application name, then
// " (SAFE MODE / SUDO)" for the marks present (px_title_marks).
std::string window_title_text(char const* text, char const* application_name, unsigned marks);
