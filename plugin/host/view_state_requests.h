#pragma once
// The view requests about a view's buffer: its id, file and name, flags,
// encoding and line endings, size, change counters and undo stack. A view
// id that names no view gives the fallback of each request.

#include <cstdint>
#include <string>
#include <tuple>

#include "tandril/text/token/selection/selection_region.h"

using wire_change_id = std::tuple<uint64_t, uint32_t, uint64_t>;

uint32_t api_view_buffer_id(uint32_t view_id);
// True also for an id that names no view.
bool api_view_is_primary(uint32_t view_id);
std::string api_view_file_name(uint32_t view_id);
// Gives the buffer a source for another file, keeping the old source's
// encoding and file state; a loading buffer is left alone.
int32_t api_view_retarget(uint32_t view_id, std::string const& path);
std::string api_view_get_name(uint32_t view_id);
int32_t api_view_set_name(uint32_t view_id, std::string const& name);
void api_view_reset_reference_document(uint32_t view_id);
void api_view_set_reference_document(uint32_t view_id, std::string const& text);
bool api_view_is_loading(uint32_t view_id);
bool api_view_is_dirty(uint32_t view_id);
bool api_view_is_read_only(uint32_t view_id);
void api_view_set_read_only(uint32_t view_id, bool read_only);
bool api_view_is_scratch(uint32_t view_id);
int32_t api_view_set_scratch(uint32_t view_id, bool scratch);
std::string api_view_encoding(uint32_t view_id);
int32_t api_view_set_encoding(uint32_t view_id, std::string const& name);
std::string api_view_line_endings(uint32_t view_id);
int32_t api_view_set_line_endings(uint32_t view_id, std::string const& name);
int64_t api_view_size(uint32_t view_id);
uint32_t api_view_change_count(uint32_t view_id);
wire_change_id api_view_change_id(uint32_t view_id);
// (-1, -1, -1.0) when the change id names no state the buffer still knows.
SelectionRegion api_view_transform_region_from(uint32_t view_id, SelectionRegion region, wire_change_id change);
bool api_view_get_overwrite_status(uint32_t view_id);
void api_view_set_overwrite_status(uint32_t view_id, bool overwrite);
void api_view_clear_undo_stack(uint32_t view_id);
