#pragma once
// The view requests that convert between points, rows and columns and
// layout coordinates, find lines, words and indented blocks, and move the
// viewport. Coordinates crossing to plug-ins are in UI units: the view's
// device pixels divided by its window's scale. A view id that names no view
// gives the fallback of each request.

#include <cstdint>
#include <utility>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"

using wire_point = std::pair<double, double>;
using wire_row_col = std::pair<int32_t, int32_t>;

wire_row_col api_view_row_col(uint32_t view_id, int64_t point);
wire_row_col api_view_row_col_utf16(uint32_t view_id, int64_t point);
wire_row_col api_view_row_col_utf8(uint32_t view_id, int64_t point);
int64_t api_view_text_point(uint32_t view_id, int32_t row, int32_t column, bool clamp_column);
int64_t api_view_text_point_utf16(uint32_t view_id, int32_t row, int32_t column, bool clamp_column);
int64_t api_view_text_point_utf8(uint32_t view_id, int32_t row, int32_t column, bool clamp_column);
std::pair<int64_t, int64_t> api_view_code_units_at(uint32_t view_id, int64_t point);
std::pair<int64_t, int64_t> api_view_total_code_units(uint32_t view_id);
std::vector<SelectionRegion> api_view_lines(uint32_t view_id, SelectionRegion region);
std::vector<SelectionRegion> api_view_split_by_newlines(uint32_t view_id, SelectionRegion region);
// These four answer (point, point) or the region unchanged without a view.
SelectionRegion api_view_line_from_point(uint32_t view_id, int64_t point);
SelectionRegion api_view_line_from_region(uint32_t view_id, SelectionRegion region);
SelectionRegion api_view_full_line_from_point(uint32_t view_id, int64_t point);
SelectionRegion api_view_full_line_from_region(uint32_t view_id, SelectionRegion region);
SelectionRegion api_view_word_from_point(uint32_t view_id, int64_t point);
SelectionRegion api_view_word_from_region(uint32_t view_id, SelectionRegion region);
SelectionRegion api_view_visible_region(uint32_t view_id);
SelectionRegion api_view_indented_region(uint32_t view_id, int64_t point);
int32_t api_view_indentation_level(uint32_t view_id, int64_t point);
// The booleans are the flag bits of show_point, first to third.
void api_view_show_point(uint32_t view_id, int64_t point, bool bit0, bool bit1, bool bit2);
void api_view_show_region(uint32_t view_id, SelectionRegion region, bool bit0, bool bit1, bool bit2);
void api_view_show_point_at_center(uint32_t view_id, int64_t point, bool animate);
void api_view_show_region_at_center(uint32_t view_id, SelectionRegion region, bool animate);
wire_point api_view_viewport_position(uint32_t view_id);
void api_view_set_viewport_position(uint32_t view_id, wire_point position, bool animate);
wire_point api_view_viewport_extents(uint32_t view_id);
wire_point api_view_layout_extents(uint32_t view_id);
wire_point api_view_text_to_layout(uint32_t view_id, int64_t point);
int64_t api_view_layout_to_text(uint32_t view_id, wire_point position);
wire_point api_view_window_to_layout(uint32_t view_id, wire_point position);
// (0, 0) for a point outside the viewport.
wire_point api_view_layout_to_window(uint32_t view_id, wire_point position);
double api_view_line_height(uint32_t view_id);
double api_view_em_width(uint32_t view_id);
