#pragma once
// The search under every find and replace operation: the match nearest a
// start point in the direction of the options (find_options.h), over the
// whole buffer or only inside `within` when that is not empty, wrapping
// when asked. Clears the status message first and leaves there what the
// user should read: a wrap, an invalid pattern's error, or "Unable to find".

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// {-1, -1} when nothing is found. With a replacement and `expansions`, the
// replacement expanded for the match returned is appended to `expansions`.
// A forward search takes a match at `start` only when `allow_at_start`; a
// reverse one takes the last match starting before `start`.
SelectionRegion find_in_buffer(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                               int64_t start, bool allow_at_start, uint32_t options,
                               std::u32string const* replacement, std::vector<std::u32string>* expansions);

// "Unable to find " and the pattern as searched, " in selection" appended
// when the search was restricted.
std::string unable_to_find_message(std::u32string const& pattern, bool in_selection);
