"""The window test's plug-in: a text command that opens the file named by
E2E_WINDOWS_FILE at an encoded position, makes a new file, splits the
window into two columns, focuses the second and moves the opened file's
sheet into it, printing what the window answers after each step; and one that tells
where the active view's caret stands once its file has loaded."""

import os

import corvane
import corvane_api

OPEN_ENCODED_POSITION = 1


class E2eWindowsCommand(corvane.TextCommand):
    def run(self, edit):
        window = corvane_api.active_window()
        path = os.environ["E2E_WINDOWS_FILE"]
        opened = corvane_api.window_open_file(window, path + ":2:3", OPEN_ENCODED_POSITION, -1)
        opened_sheet = corvane_api.window_active_sheet(window)
        print("e2e_windows opened active %s" % (opened != 0 and corvane_api.window_active_view(window) == opened),
              flush=True)
        made = corvane_api.window_new_file(window, 0, "")
        print("e2e_windows new file active %s" % (made != 0 and corvane_api.window_active_view(window) == made),
              flush=True)
        corvane_api.window_set_layout(window, {"cols": [0.0, 0.5, 1.0], "rows": [0.0, 1.0],
                                               "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})
        corvane_api.window_focus_group(window, 1)
        print("e2e_windows groups %d active %d" % (corvane_api.window_num_groups(window),
                                                   corvane_api.window_active_group(window)), flush=True)
        corvane_api.window_move_sheets_to_group(window, [opened_sheet], 1, 0, True)
        # A group that does not exist: the sheet stays.
        corvane_api.window_move_sheets_to_group(window, [opened_sheet], 7, 0, True)
        group, tab = corvane_api.window_get_sheet_index(window, opened_sheet)
        print("e2e_windows moved to %d,%d group 1 holds %d" % (group, tab,
                                                             corvane_api.window_num_sheets_in_group(window, 1)),
              flush=True)


class E2eWindowsCaretCommand(corvane.TextCommand):
    """The caret of the window's active view, once its file has loaded."""

    def run(self, edit):
        window = corvane_api.active_window()
        view = corvane_api.window_active_view(window)
        caret = corvane_api.view_selection_get(view, 0)
        print("e2e_windows caret %d in group %d" % (caret.b, corvane_api.window_active_group(window)), flush=True)
