/*
 * Keeps the list of windows, lets walks over it go on while windows are erased, and frees window
 * records. Walkers register themselves for as long as they live, so that an erase can correct
 * their positions.
 */
#include "platform/px_window_list.h"

#include <glib-object.h>

#include <algorithm>

#include "platform/interfaces/window.h"
#include "platform/px_window_record.h"

px_window_list::walker::walker(px_window_list& list) : list(list) { list.walkers.push_back(this); }

px_window_list::walker::~walker() { std::erase(list.walkers, this); }

void px_window_list::erase(px_window_t* window) {
    auto const found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end()) return;
    long const erased = found - windows.begin();
    // With a walker at 2, erasing window 0, 1 or 2 moves it to 1 and erasing 3 leaves it; one step
    // forward then reaches the window that came next.
    for (walker* w : walkers)
        if (w->position >= erased) --w->position;
    windows.erase(found);
}

px_window_list& px_windows() {
    static px_window_list list;
    return list;
}

void px_window_free(px_window_t* window) {
    if (window->freeing) return;
    window->freeing = true;
    // Dropping the connection runs its data release, which must not free
    // the record a second time.
    if (window->destroy_handler) g_signal_handler_disconnect(window->gtk_window, window->destroy_handler);
    if (window->im_context) g_object_unref(window->im_context);
    if (window->accel_group) g_object_unref(window->accel_group);  // the window held its own reference
    delete window->handler;
    delete window;
}
