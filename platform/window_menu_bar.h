#pragma once
// The application menu in every window's menu bar: filled from one menu
// tree, refreshed from the application's delegate before it opens, hidden
// in auto-hide mode until Alt reveals it. Main thread; a null window does
// nothing.

#include <vector>

#include "platform/menu_delegate.h"

struct px_window_t;
typedef struct _GtkWidget GtkWidget;

// Installs the application menu and rebuilds every open window's menu bar.
void px_set_main_menu(std::vector<px_menu_entry> tree);

// Makes the window's menu bar (not for dialogs) with the application menu.
void create_menu_bar(px_window_t* window);
// The key handling of an open menu of the window.
void connect_open_menu_keys(GtkWidget* menu, px_window_t* window);
// Refreshes the menu bar's items from the application's delegate.
void refresh_menu_items(px_window_t* window);
// Shows an auto-hidden menu bar with its first menu selected.
void reveal_menu_bar(px_window_t* window);
// Hides the menu bar again when it is in auto-hide mode.
void hide_menu_bar_when_auto_hidden(px_window_t* window);

void px_window_set_menu_hidden(px_window_t* window, bool hidden);
bool px_window_is_menu_hidden(px_window_t* window);
int px_window_get_menu_bar_height(px_window_t* window);
