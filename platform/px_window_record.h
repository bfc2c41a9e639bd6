#pragma once
// The platform's record of one native window. The native-window code makes
// and fills it; the main loop keeps every open one in px_window_list and
// reaches its handler, and its drawing area for frame ticks.

class px_window_event_handler;

struct px_window_t {
    px_window_event_handler* handler = nullptr;  // owned; null after destruction
    void* drawing_area = nullptr;                // the GtkWidget that ticks
    unsigned frame_tick_id = 0;
};

// What GTK's data release of a destroyed window does: deletes the handler
// (when still set) and the record.
void px_window_free(px_window_t* window);
