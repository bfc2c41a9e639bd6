#pragma once
// The window requests that find, focus, select, promote, close and place a
// window's sheets by the views they show, and read its file history. A
// window, sheet or view id that names nothing gives the empty answer; the
// requests that only act answer 0.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ref_counted.h"
#include "plugin/host/plugin_callback.h"

// The new HTML sheet's id; only the transient and add-to-selection flags
// reach the window.
uint32_t api_window_new_html_sheet(uint32_t window_id, std::string const& name, std::string const& contents,
                                   uint32_t flags, int32_t group);
// The view of the open text sheet of the path, else 0.
uint32_t api_window_find_open_file(uint32_t window_id, std::string const& path, int32_t group);
std::vector<std::string> api_window_file_history(uint32_t window_id);
int32_t api_window_focus_view(uint32_t window_id, uint32_t view_id);
// The sheets become the selection of the groups they lie in; other groups
// keep theirs.
int32_t api_window_select_sheets(uint32_t window_id, std::vector<uint32_t> const& sheet_ids);
int32_t api_window_bring_to_front(uint32_t window_id);
// (group, tab index) of the sheet showing the view; (-1, -1) when none.
std::pair<int32_t, int32_t> api_window_get_view_index(uint32_t window_id, uint32_t view_id);
int32_t api_window_set_view_index(uint32_t window_id, uint32_t view_id, int32_t group, int32_t index);
// A transient or semi-transient sheet becomes a regular tab.
uint32_t api_window_promote_sheet(uint32_t window_id, uint32_t sheet_id);
// Closes the sheet showing the view, asking the user as a close does; the
// callback hears the outcome once. The answer is the outcome when the close
// ended at once, else false.
bool api_window_close_file(uint32_t window_id, uint32_t view_id, SP<plugin_callback> done);
// The same for a sheet by its id.
void api_sheet_close(uint32_t sheet_id, SP<plugin_callback> done);
