#pragma once
// The view requests a plug-in text command needs to change its view: the
// edit it runs in, the carets, and inserting text. A view id that names no
// control gives the empty answer; an insert outside the command's edit
// token changes nothing.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "tandril/text/token/selection/selection_region.h"

void api_view_begin_edit(uint32_t view_id, int32_t edit_token, std::string const& name, value const& args);
int32_t api_view_end_edit(uint32_t view_id, int32_t edit_token);
int32_t api_view_selection_size(uint32_t view_id);
SelectionRegion api_view_selection_get(uint32_t view_id, int32_t index);
// The number of characters inserted.
int64_t api_view_insert(uint32_t view_id, int32_t edit_token, int64_t point, std::string const& text);
