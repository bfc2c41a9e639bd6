#pragma once
// Loading configurations: files read through the file layer with their
// include and includeIf "gitdir:" directives followed, and text parsed from
// memory.
//
// The repository's own file (level 5, and whatever it includes) may include
// only files inside the git folder, its common folder or the work tree,
// links resolved; any other target adds nothing and is logged. The files
// outside the repository include anywhere.
//
// One load reads within the budget of config_reads: past it the load stops,
// keeps what it has read and logs "Config includes over budget in " and the
// git folder.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "zgit/config/config.h"
#include "zgit/config/config_file_list.h"
#include "zgit/config/config_reads.h"
#include "zgit/config/error_log.h"
#include "zgit/files/file_system.h"

namespace zgit {

// Includes nest at most this deep.
constexpr int deepest_config_include = 10;

// Every file of `files` in order, then `git_dir`/config at level 5. Null when
// any of them fails to parse before the budget runs out. `work_tree` (may be empty) widens where the
// repository's file may include from.
SP<config> load_config(file_system* fs, error_log* log, config_layers const& files, substring git_dir,
                       substring work_tree = {});

// That one file at level 5, or null.
SP<config> load_config_file(file_system* fs, error_log* log, substring git_dir, substring file_path);

// Level 5, no includes; null on a syntax error.
SP<config> parse_config_text(substring text, error_log* log = nullptr);

// Where a level-5 file may include from: resolved folders; empty means
// anywhere.
struct include_scope {
    std::vector<std::string> folders;
};

// The git folder and the common folder its "commondir" names, and the work
// tree when given, each with links resolved.
include_scope repository_include_scope(file_system* fs, substring git_dir, substring work_tree);

// Reads one file into `target`. A file that cannot be read adds nothing and
// succeeds; false on a parse failure, a failed include, a depth over the
// limit, or when `reads` runs out of budget (then nothing more is logged).
// `scope` applies to level-5 files.
bool read_config_file(config_reads* reads, error_log* log, substring git_dir, substring file_path, int32_t level,
                      config* target, int depth, include_scope const& scope);

}  // namespace zgit
