/*
 * Appends two rule files to the caller's list, the user's first and the repository's second. The
 * order matters, because in git's ignore rules a later match overrides an earlier one.
 */
#include "zgit/repository/global_ignore_rules.h"

#include "core/path_functions.h"
#include "zgit/files/global_git_config_dir.h"

namespace zgit {

void add_global_ignore_rules(file_system* fs, substring common_dir, substring work_tree, bool ignore_case,
                             config const& c, path_pattern_list* list) {
    std::string excludes;
    // When this succeeds with an empty value, the default file is not tried and no user file is
    // loaded.
    if (get_string(c, "core.excludesfile", &excludes)) {
        excludes = convert_from_native_path(excludes);
    } else if (std::string const folder = global_git_config_dir(); !folder.empty()) {
        excludes = folder + "/ignore";
    }
    if (!excludes.empty()) {
        if (excludes[0] != '/') excludes = make_full_path(work_tree, excludes);
        load_path_patterns(fs, excludes, {}, ignore_case, list, true);
    }
    load_path_patterns(fs, common_dir.str() + "/info/exclude", {}, ignore_case, list, true);
}

}  // namespace zgit
