/*
 * Keeps one process-wide list whose order is the activation order. Windows enter and leave it on
 * construction and destruction, so one whose native window has closed can still be listed.
 */
#include "platform/window/open_windows.h"

#include <algorithm>

#include "platform/window/window_impl.h"

std::vector<window_impl*>& open_window_list() {
    static std::vector<window_impl*> windows;
    return windows;
}

std::vector<window_impl*> get_open_windows() {
    std::vector<window_impl*> open;
    for (window_impl* w : open_window_list())
        if (w->native_window()) open.push_back(w);
    return open;
}

window_impl* find_window_for_native(px_window_t* native) {
    if (!native) return nullptr;
    for (window_impl* w : open_window_list())
        if (w->native_window() == native) return w;
    return nullptr;
}

void move_to_end_of_open_windows(window_impl* w) {
    auto& windows = open_window_list();
    auto found = std::find(windows.begin(), windows.end(), w);
    // An unlisted window is ignored, not added.
    if (found == windows.end()) return;
    windows.erase(found);
    windows.push_back(w);
}
