#pragma once
// The buffer and sheet requests that read a buffer's views and file, and a
// sheet's window, view, file, group, preview state and name, and hold a
// plug-in's text listeners. Buffers are
// those shown by the text sheets of the application's windows. An id that
// names nothing gives the empty answer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "plugin/host/plugin_callback.h"

std::vector<uint32_t> api_buffers();
std::vector<uint32_t> api_buffer_views(uint32_t buffer_id);
// Absent when the buffer has no view or its first view's control has no id.
std::optional<uint32_t> api_buffer_primary_view(uint32_t buffer_id);
// Empty for a buffer without a file.
std::string api_buffer_file_name(uint32_t buffer_id);

// The first window in the list's order that holds the sheet; 0 when none.
uint32_t api_sheet_window(uint32_t sheet_id);
// The view of a text sheet's control; 0 for other sheets.
uint32_t api_sheet_view(uint32_t sheet_id);
std::string api_sheet_file_name(uint32_t sheet_id);
bool api_sheet_is_semi_transient(uint32_t sheet_id);
bool api_sheet_is_transient(uint32_t sheet_id);
// A group's transient sheet counts as selected.
bool api_sheet_is_selected(uint32_t sheet_id);
// -1 when no window holds it.
int32_t api_sheet_group(uint32_t sheet_id);
std::string api_sheet_get_name(uint32_t sheet_id);
// False, changing nothing, for a name holding a line break.
bool api_sheet_set_name(uint32_t sheet_id, std::string const& name);
// The listener hears every edit, revert and reload of the buffer until its
// handle clears it; 0, with nothing registered, for an unknown buffer.
uint64_t api_buffer_add_text_listener(uint32_t buffer_id, SP<plugin_callback> listener);
// A handle this buffer did not give removes nothing.
void api_buffer_clear_text_listener(uint32_t buffer_id, uint64_t handle);
// False for a sheet that is not an HTML sheet.
bool api_html_sheet_set_contents(uint32_t sheet_id, std::string const& contents);
