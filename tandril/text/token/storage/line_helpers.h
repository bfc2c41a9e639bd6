#pragma once
// Lines of a token storage's text as the buffer's queries see them: a line
// ends at its newline or at the end of the text. Positions are clamped to
// [0, size].

#include <cstdint>

#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"

class TokenStorage;

// After the last newline before p, or 0.
int64_t line_start(TokenStorage const& storage, int64_t p);
// The first newline at or after p, or the size.
int64_t line_end(TokenStorage const& storage, int64_t p);
// p is 0 or follows a newline.
bool is_line_start(TokenStorage const& storage, int64_t p);
// line_end, plus the newline when there is one.
int64_t full_line_end(TokenStorage const& storage, int64_t p);
SelectionRegion full_line(TokenStorage const& storage, int64_t p);
// The region's line pieces without their newlines, in order; an empty
// region gives itself, and no empty piece follows a final newline.
SelectionSet split_by_newlines(TokenStorage const& storage, SelectionRegion const& region);
