/*
 * Turns rule-file text into a list of patterns and computes a list's verdict for one path. Loading
 * reads the bytes, cuts them into lines and appends whatever the parser accepts, so several files
 * can be gathered in one list. Matching runs the patterns front to back over a single verdict byte
 * that each may flip, which is why list order carries the priority.
 */
#include "zgit/patterns/path_pattern_list.h"

#include <cstring>

#include "zgit/patterns/rule_file.h"

namespace zgit {

void apply_path_pattern(path_pattern_view const& pattern, path_parts const& parts, bool is_directory,
                        uint8_t* state) {
    // A "!" pattern can only clear a set verdict and a plain one can only set a clear one. With
    // the verdict 0, "!a" returns here before any text is compared.
    if (pattern.negated != (*state != 0)) return;
    if (pattern.directory_only && !is_directory) return;
    // The name is a tail of the path, so its length is what remains after its offset: for
    // "src/a.txt", 9 - 4 = 5.
    bool const matched =
        pattern.match_path
            ? path_pattern_matches_path(pattern, parts.path, parts.length)
            : path_pattern_matches_name(pattern, parts.name, parts.length - (parts.name - parts.path));
    if (matched) *state = !pattern.negated;
}

bool match_path_patterns(path_pattern_list const& list, path_parts const& parts, bool is_directory) {
    uint8_t state = 0;
    for (path_pattern const& pattern : list) apply_path_pattern(view_of(pattern), parts, is_directory, &state);
    return state != 0;
}

bool match_path_patterns(path_pattern_list const& list, char const* path, bool is_directory) {
    return match_path_patterns(list, make_path_parts(path, path + std::strlen(path)), is_directory);
}

void add_path_patterns(substring text, substring base, bool ignore_case, path_pattern_list* list) {
    char const* p = text.begin;
    if (text.begins_with("\xEF\xBB\xBF")) p += 3;
    while (p < text.end) {
        char const* newline = static_cast<char const*>(std::memchr(p, '\n', text.end - p));
        char const* const line_end = newline ? newline + 1 : text.end;
        // The bound is measured without the line feed: a line of 4096 bytes is parsed, one of 4097
        // is passed over and the loop goes on.
        if (static_cast<size_t>((newline ? newline : text.end) - p) <= longest_pattern_line) {
            if (auto pattern = parse_path_pattern(substring(p, line_end), base, ignore_case))
                list->push_back(std::move(*pattern));
        }
        p = line_end;
    }
}

void load_path_patterns(file_system* fs, substring file_path, substring base, bool ignore_case,
                        path_pattern_list* list, bool follow_symlinks) {
    std::optional<std::string> const bytes = read_rule_file(fs, file_path, follow_symlinks);
    if (bytes) add_path_patterns(*bytes, base, ignore_case, list);
}

}  // namespace zgit
