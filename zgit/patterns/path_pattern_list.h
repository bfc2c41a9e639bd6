#pragma once
// Lists of path patterns, in file order, and the verdict of a list for a path:
// the last matching line decides, and a "!" line takes a match back. Callers
// concatenate the lists of several files, lower-priority files first.

#include <cstdint>
#include <vector>

#include "core/substring.h"
#include "zgit/files/file_system.h"
#include "zgit/patterns/path_pattern.h"

namespace zgit {

using path_pattern_list = std::vector<path_pattern>;

// Longer lines of a pattern file are skipped.
constexpr size_t longest_pattern_line = 4096;

// One step of a list evaluation for callers with their own loop; *state is
// the verdict so far, false at the start. A pattern that cannot change the
// verdict is not tried.
void apply_path_pattern(path_pattern_view const& pattern, path_parts const& parts, bool is_directory,
                        uint8_t* state);

bool match_path_patterns(path_pattern_list const& list, path_parts const& parts, bool is_directory);
bool match_path_patterns(path_pattern_list const& list, char const* path, bool is_directory);

// Appends the patterns of every line of the file. A leading byte-order mark
// is skipped; a file that cannot be read (see read_rule_file) adds nothing.
// Rule files inside the work tree are read with `follow_symlinks` false.
void load_path_patterns(file_system* fs, substring file_path, substring base, bool ignore_case,
                        path_pattern_list* list, bool follow_symlinks);

// The same over bytes already read.
void add_path_patterns(substring text, substring base, bool ignore_case, path_pattern_list* list);

}  // namespace zgit
