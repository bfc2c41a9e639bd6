#pragma once
// One line of a gitignore-style pattern list, parsed into one of five shapes.
// Four shapes are matched with plain byte comparisons; only the general one
// goes to the glob matcher. Ignore files, attribute rules and the "gitdir"
// conditions of configuration includes all use this parser.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "core/memory_arena.h"
#include "core/substring.h"

namespace zgit {

enum class path_pattern_kind : uint32_t {
    wildcard = 0,     // anything else: the glob matcher
    literal = 1,      // no star, escape, "?" or "["
    star_suffix = 2,  // "*" then a tail, no "/": the tail ends the name
    single_star = 3,  // one star: prefix, suffix, no "/" between
    double_star = 4,  // two adjacent stars: prefix, suffix, anything between
};

struct path_pattern {
    bool negated = false;         // the line started with "!"
    bool directory_only = false;  // the line ended with "/"
    bool match_path = false;      // matched against the whole path, else the last component
    path_pattern_kind kind = path_pattern_kind::literal;
    std::string text;
    int64_t prefix_length = 0;  // bytes before the first star (single_star, double_star)
    int64_t suffix_length = 0;  // bytes after the last star (same kinds)
};

// The same fields over text that lives elsewhere (NUL-terminated).
struct path_pattern_view {
    bool negated = false;
    bool directory_only = false;
    bool match_path = false;
    path_pattern_kind kind = path_pattern_kind::literal;
    char const* text = "";
    int64_t length = 0;
    int64_t prefix_length = 0;
    int64_t suffix_length = 0;
};

path_pattern_view view_of(path_pattern const& pattern);
// A view whose text is copied into the arena.
path_pattern_view copy_to_arena(path_pattern const& pattern, memory_arena* arena);

// What a pattern is matched against: the repository-relative path (followed
// by a NUL at path + length), and its last component.
struct path_parts {
    char const* path = "";
    char const* name = "";
    int64_t length = 0;
};

path_parts make_path_parts(char const* begin, char const* end);

// One line, which may still end in its line feed. `base` is the folder of the
// pattern file relative to the work tree, without a trailing "/", empty for
// the top and for files outside the work tree. Nothing for an empty line, a
// comment, or a line that leaves no pattern.
std::optional<path_pattern> parse_path_pattern(substring line, substring base, bool ignore_case);

bool path_pattern_matches_path(path_pattern_view const& pattern, char const* path, int64_t length);
bool path_pattern_matches_name(path_pattern_view const& pattern, char const* name, int64_t length);

// Equal in flags, kind and text; the lengths follow from the text.
bool operator==(path_pattern const& a, path_pattern const& b);

// "!" when negated, the text, "/" when directory only, " (kind:match_path)".
std::ostream& operator<<(std::ostream& out, path_pattern const& pattern);
// "path:name:length".
std::ostream& operator<<(std::ostream& out, path_parts const& parts);

// The first way the pattern breaks its shape's rules (its kind, the lengths
// against the text, a flag against the text), or "" when it keeps them.
std::string check_path_pattern(path_pattern const& pattern);

}  // namespace zgit
