#pragma once
// The platform's record of one native window. The native-window code makes
// and fills it; the main loop keeps every open one in px_window_list and
// reaches its handler, and its drawing area for frame ticks.

#include <cstdint>

#include "platform/click_counter.h"

class px_window_event_handler;

struct px_window_t {
    px_window_event_handler* handler = nullptr;  // owned; null after destruction
    void* drawing_area = nullptr;                // the GtkWidget that ticks
    unsigned frame_tick_id = 0;

    // The rest belongs to windows made by px_create_window.
    void* gtk_window = nullptr;   // GtkWindow
    void* box = nullptr;          // GtkBox holding the drawing area
    void* im_context = nullptr;   // GtkIMContext, owned
    px_window_t* parent = nullptr;
    unsigned long destroy_handler = 0;  // the "destroy" connection that frees the record
    int32_t content_width = 0, content_height = 0;
    bool has_pending_position = false;
    double pending_x = 0, pending_y = 0;
    bool realised = false;
    bool shown = false;
    bool has_focus = false;
    last_press press;
    bool freeing = false;
};

// What GTK's data release of a destroyed window does: deletes the handler
// (when still set) and the record. For a window of px_create_window that GTK
// still holds, the record's connection is dropped first.
void px_window_free(px_window_t* window);
