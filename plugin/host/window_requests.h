#pragma once
// The window requests that name windows and walk and change what a window
// shows: its active sheet and view, new and opened files, its groups and
// the sheets in them, moving sheets between groups. A window id that names
// no window of the list gives the empty answer; the requests that only act
// answer 0.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

uint32_t api_window_active_sheet(uint32_t window_id);
uint32_t api_window_active_view(uint32_t window_id);
uint32_t api_active_window();
std::vector<uint32_t> api_windows();
// The view id of the new text sheet.
uint32_t api_window_new_file(uint32_t window_id, uint32_t flags, std::string const& syntax);
// The view id when the file opened as a text sheet, else 0.
uint32_t api_window_open_file(uint32_t window_id, std::string const& path, uint32_t flags, int32_t group);
int32_t api_window_num_groups(uint32_t window_id);
int32_t api_window_active_group(uint32_t window_id);
int32_t api_window_focus_group(uint32_t window_id, int32_t group);
// (group, tab index), the tab -1 for a transient sheet; (-1, -1) when the
// window does not hold the sheet.
std::pair<int32_t, int32_t> api_window_get_sheet_index(uint32_t window_id, uint32_t sheet_id);
int32_t api_window_set_sheet_index(uint32_t window_id, uint32_t sheet_id, int32_t group, int32_t index);
int32_t api_window_move_sheets_to_group(uint32_t window_id, std::vector<uint32_t> const& sheet_ids, int32_t group,
                                        int32_t index, bool select);
int32_t api_window_focus_sheet(uint32_t window_id, uint32_t sheet_id);
std::vector<uint32_t> api_window_sheets(uint32_t window_id);
// The views of the text sheets of every group in order, each group's
// transient sheet first when asked.
std::vector<uint32_t> api_window_views(uint32_t window_id, bool include_transient);
uint32_t api_window_active_sheet_in_group(uint32_t window_id, int32_t group);
uint32_t api_window_active_view_in_group(uint32_t window_id, int32_t group);
std::vector<uint32_t> api_window_sheets_in_group(uint32_t window_id, int32_t group);
std::vector<uint32_t> api_window_views_in_group(uint32_t window_id, int32_t group);
// 0 when the group, compared unsigned, is not below the number of groups.
uint32_t api_window_num_sheets_in_group(uint32_t window_id, uint32_t group);
uint32_t api_window_num_views_in_group(uint32_t window_id, uint32_t group);
// 0 when the group has none or is out of range.
uint32_t api_window_transient_sheet_in_group(uint32_t window_id, int32_t group);
uint32_t api_window_transient_view_in_group(uint32_t window_id, int32_t group);
std::vector<uint32_t> api_window_selected_sheets(uint32_t window_id);
std::vector<uint32_t> api_window_selected_sheets_in_group(uint32_t window_id, int32_t group);
