#pragma once
// The Where field of find in files: a comma-separated list of folders,
// files, filename patterns and tokens such as "<project>", with double
// quotes and backslashes to keep commas and blanks inside an item.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"

// The items of the text: a comma ends an item unless quoted or escaped;
// quotes and escaping backslashes are dropped; blanks around an item are
// dropped, blanks inside quotes kept; empty items are left out.
std::vector<std::string> split_where_list(substring text);

// Whether an item names a path rather than a pattern: "~...", "/" alone or
// "/x" (but not "//x", a pattern below the open folders), "." alone, "..."
// and "./...".
bool is_where_path(substring item);

// How a chosen folder is written into the field so that split_where_list
// gives it back.
std::string quote_where_path(substring path);

// The name an open buffer is searched and reported under: its file's path,
// or "<untitled ID>" with " (NAME)" when it has a name, the name cut to 64
// bytes and then closed by "...)".
std::string untitled_buffer_name(substring file_path, uint64_t buffer_id, substring buffer_name);
