#pragma once
// The window requests that name the window's settings objects, extract its
// variables, show a status message in it and tell whether a drag runs in
// it. Main thread only.

#include <cstdint>
#include <map>
#include <string>

// The settings ids of the window's settings and of the settings its new
// sheets start from: the same id on every call; 0 when the window is gone.
uint32_t api_window_settings(uint32_t window_id);
uint32_t api_window_template_settings(uint32_t window_id);
// The window's variables with paths in native form; empty when the window
// is gone.
std::map<std::string, std::string> api_window_extract_variables(uint32_t window_id);
// In the window's own status bar.
void api_window_status_message(uint32_t window_id, std::string const& text);
// False without a native window.
bool api_window_is_dragging(uint32_t window_id);
