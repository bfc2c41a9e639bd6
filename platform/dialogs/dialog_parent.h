#pragma once
// The GTK parent of a dialog.

struct px_window_t;

// The window's GtkWindow after bringing it to the front; null for a null
// window (the dialog then has no parent).
void* present_dialog_parent(px_window_t* window);
// The GtkWindow alone, for the forms that leave the parent where it is.
void* dialog_parent(px_window_t* window);
