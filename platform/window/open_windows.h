#pragma once
// The process's open windows in order of last activation, the most recently
// focused last. Main thread only.

#include <vector>

class window_impl;
struct px_window_t;

std::vector<window_impl*>& open_window_list();
// Leaves out windows whose native window is gone.
std::vector<window_impl*> get_open_windows();
// The first open window of the native window; null for null or none.
window_impl* find_window_for_native(px_window_t* native);
void move_to_end_of_open_windows(window_impl* w);
