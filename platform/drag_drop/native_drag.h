#pragma once
// GTK drag and drop on each window's drawing area: drags the editor starts
// (its payload offered to other programs, the drag image painted by the
// software render context) and drops arriving from outside (files as
// drop_files events, anything else through the handler's drop). Main
// thread.

struct px_window_t;
struct px_drag_drop_data;

// Starts a drag of `payload` from the window with button 1; the platform
// owns the payload from here on and deletes it when the drag ends. False
// for a null window or when GTK would not start the drag.
bool px_window_start_drag(px_window_t* window, px_drag_drop_data* payload);
// Shows or hides the current drag's image; nothing without a drag.
void px_set_drag_image_visible(bool visible);

// Makes the drawing area a drop target and a drag source; px_create_window
// calls it.
void connect_window_drag_drop(px_window_t* window);
// A key press or a pointer button in the window ends any drag state it and
// the process hold, as a new drag does.
void px_end_drag_state(px_window_t* window);
