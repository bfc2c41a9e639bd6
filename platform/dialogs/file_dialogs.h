#pragma once
// The desktop's file choosers: open, save and select folder. Main thread
// only. A non-null parent is brought to the front and parents the dialog.
// The file types are accepted and not used for filtering.

#include <vector>

#include "core/substring.h"
#include "platform/dialogs/dialog_results.h"

struct px_window_t;

// Blocking: a nested loop runs until the user answers, and the callback
// runs once before this returns. Even a single choice comes as a list.
void px_open_file_dialog(px_window_t* window, std::vector<px_file_type> const& file_types, substring folder,
                         bool multiple, px_path_list_callback callback, void* user_data);
void px_select_folder_dialog(px_window_t* window, substring folder, bool multiple, px_path_list_callback callback,
                             void* user_data);

// Non-blocking: returns at once and calls back once, later. The proposed
// name is the default name or "untitled", given the extension when it has
// none of its own.
void px_save_file_dialog(px_window_t* window, std::vector<px_file_type> const& file_types, substring folder,
                         substring default_name, substring extension, px_path_callback callback, void* user_data);
