#pragma once
// The view requests that change text: the edit a plug-in text command runs
// in and the insert, erase and replace inside it. They act only under an
// edit token bound to their own view; any other token changes nothing and
// is not reported to the runner. A view id that names no control gives the
// empty answer.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "tandril/text/token/selection/selection_region.h"

// Binds an existing, unbound token to the view and opens an undo group
// named by the command and its arguments.
void api_view_begin_edit(uint32_t view_id, int32_t edit_token, std::string const& name, value const& args);
// Closes that group; always 0.
int32_t api_view_end_edit(uint32_t view_id, int32_t edit_token);
bool api_view_is_in_edit(uint32_t view_id);
// The number of characters inserted, tabs translated as the buffer's
// settings ask; 0 outside the text or on a read-only or loading buffer.
int64_t api_view_insert(uint32_t view_id, int32_t edit_token, int64_t point, std::string const& text);
void api_view_erase(uint32_t view_id, int32_t edit_token, SelectionRegion region);
void api_view_replace(uint32_t view_id, int32_t edit_token, SelectionRegion region, std::string const& text);
