#pragma once
// PXShortcutLabel: the label of a menu item with the item's shortcut text
// drawn at its right edge (its left edge right to left), widened by the
// shortcut's width and a gap of 3 pixels.

#include <cstdint>

typedef struct _GtkWidget GtkWidget;

unsigned long px_shortcut_label_get_type();
GtkWidget* px_shortcut_label_new(char const* text);
// Null shows none. A widget of another type is refused with GLib's warning.
void px_shortcut_label_set_shortcut(GtkWidget* label, char const* text);
char const* px_shortcut_label_get_shortcut(GtkWidget* label);
bool px_is_shortcut_label(GtkWidget* widget);
// The gap plus the shortcut's measured width; 0 before a width request or
// without a shortcut.
int get_shortcut_width(GtkWidget* label);
