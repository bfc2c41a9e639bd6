#pragma once
// The application's commands that open projects and workspaces: from their
// dialogs, from the recent workspaces, by path, and a new window for the
// active window's project; and the recent workspaces' clean-ups.

class application_window_list;

void add_workspace_commands(application_window_list& windows);
