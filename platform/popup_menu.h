#pragma once
// Popup (context) menus at a point of a window's content, refreshed from
// their delegate before they show. The menu owns its tree, and a delegate
// that is not the application's, until it goes on the loop's next turn after
// it hides. Main thread; without a window nothing shows.

#include <vector>

#include "platform/menu_delegate.h"

struct px_window_t;

// Anchored 2 units right of and below (x, y), with the application's
// delegate or the caller's.
void px_popup_menu(px_window_t* window, std::vector<px_menu_entry> tree, double x, double y);
void px_popup_menu_with_delegate(px_window_t* window, std::vector<px_menu_entry> tree, px_menu_delegate* delegate,
                                 double x, double y);
// Anchored exactly at (x, y).
void px_popup_menu_at(px_window_t* window, std::vector<px_menu_entry> tree, double x, double y);
void px_popup_menu_at_with_delegate(px_window_t* window, std::vector<px_menu_entry> tree,
                                    px_menu_delegate* delegate, double x, double y);
