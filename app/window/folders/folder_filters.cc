/*
 * Builds the pattern lists for scanning one folder by parsing the window's settings and the
 * folder's own options and joining the two.
 */
#include "app/window/folders/folder_filters.h"

#include <iterator>

#include "core/settings.h"

namespace {

// Where each list sits in folder_pattern_keys.
enum { file_include, file_exclude, folder_include, folder_exclude, index_include, index_exclude, binary_files };
// binary_files is 6, so the key array must hold exactly 7 entries. Adding a list on one side only
// stops the build, but a change of order on one side is not caught.
static_assert(binary_files + 1 == folder_pattern_keys.size());

std::vector<parsed_pattern> setting_patterns(settings const* layer, char const* key) {
    return parse_patterns(layer ? layer->get(substring(key)) : nullptr);
}

void append(std::vector<parsed_pattern>* to, std::vector<parsed_pattern> more) {
    to->insert(to->end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<parsed_pattern> patterns_of(std::vector<std::string> const& list) {
    std::vector<parsed_pattern> out;
    for (std::string const& item : list) out.push_back(parse_pattern(substring(item)));
    return out;
}

folder_filters folder_filters_of(settings const* window_settings, folder_options const& options) {
    auto const& own = options.patterns;
    folder_filters out;
    // Includes come from the folder alone. Excludes start with the window's patterns and the
    // folder's are appended, so a folder can add to them but not take any away.
    out.files = {patterns_of(own[file_include]), setting_patterns(window_settings, "file_exclude_patterns")};
    append(&out.files.exclude, patterns_of(own[file_exclude]));
    out.folders = {patterns_of(own[folder_include]), setting_patterns(window_settings, "folder_exclude_patterns")};
    append(&out.folders.exclude, patterns_of(own[folder_exclude]));
    out.binary = setting_patterns(window_settings, "binary_file_patterns");
    append(&out.binary, patterns_of(own[binary_files]));
    return out;
}
