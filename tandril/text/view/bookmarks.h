#pragma once
// Bookmarks: a named region set of the view, "bookmarks" unless another
// name is given, drawn only as a gutter icon and saved with the view state.

#include <cstdint>
#include <string>

#include "core/substring.h"

class TextBufferView;

// Per selection region: removes the bookmarks equal to it (with
// toggle_line, those selecting the same lines), or adds the region when
// none was removed.
void toggle_bookmark(TextBufferView& view, substring name, bool toggle_line);
void next_bookmark(TextBufferView& view, substring name);
void prev_bookmark(TextBufferView& view, substring name);
// Goes to the next bookmark, then selects every bookmark.
void select_all_bookmarks(TextBufferView& view, substring name);
void clear_bookmarks(TextBufferView& view, substring name);
bool bookmark_index_valid(TextBufferView& view, substring name, int64_t index);
// "Line " and the one-based row of the bookmark's start; empty for an
// invalid index.
std::string bookmark_caption(TextBufferView& view, substring name, int64_t index);
void select_bookmark(TextBufferView& view, substring name, int64_t index);
