#pragma once
// The ignore rules that hold for a whole repository: the user's excludes
// file, then the repository's "info/exclude". Callers append each folder's
// ".gitignore" after them, parents first, as they walk the work tree.

#include "core/substring.h"
#include "zgit/config/config.h"
#include "zgit/files/file_system.h"
#include "zgit/patterns/path_pattern_list.h"

namespace zgit {

// core.excludesFile (relative to the work tree when not absolute), else
// "ignore" in the user's git configuration folder; then
// `common_dir`/info/exclude (a linked work tree reads the main repository's,
// as git does). Missing files add nothing.
void add_global_ignore_rules(file_system* fs, substring common_dir, substring work_tree, bool ignore_case,
                             config const& c, path_pattern_list* list);

}  // namespace zgit
