/*
 * Passes the plug-in side's window queries straight on to the application's window list, keeping
 * no copy of its own.
 */
#include "app/startup/plugin_window_list.h"

#include "app/windows/application_window_list.h"

std::vector<edit_window*> plugin_window_list::windows() const { return list.windows(); }

edit_window* plugin_window_list::current_window() const { return list.active_window(); }

window_list* plugin_window_list::application_list() const { return &list; }
