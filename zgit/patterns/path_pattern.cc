/*
 * Turns a line of an ignore list into a pattern whose kind picks the cheapest sufficient test:
 * comparing bytes at the ends of the path where possible, the glob matcher otherwise.
 * parse_path_pattern trims the line, simplifies its stars, chooses the kind, prepends the base
 * folder and records the lengths around the star. The two matching functions work on views and
 * rely on those lengths, and check_path_pattern verifies that the fields of a pattern agree.
 * Patterns with a slash are meant for the whole path, others for the last name.
 */
#include "zgit/patterns/path_pattern.h"

#include <cstring>
#include <ostream>

#include "zgit/patterns/glob_match.h"

namespace zgit {

namespace {

bool is_glob_byte(char c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

// Changes ASCII letters in place and keeps the length, so star positions found earlier stay right.
void lower_ascii(std::string* text) {
    for (char& c : *text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
}

// The end of the line without its line feed and one carriage return before
// it, cut at a NUL byte (git reads each line as a C string), and without the
// trailing spaces that no backslash protects.
char const* trimmed_end(char const* begin, char const* end) {
    if (end > begin && end[-1] == '\n') --end;
    if (end > begin && end[-1] == '\r') --end;
    if (char const* nul = static_cast<char const*>(std::memchr(begin, 0, end - begin))) end = nul;
    char const* kept = end;
    while (kept > begin && kept[-1] == ' ') --kept;
    if (kept == end) return end;
    // An odd run of backslashes before the spaces escapes the first of them.
    char const* run = kept;
    while (run > begin && run[-1] == '\\') --run;
    // After "a" and one backslash, the first of the trailing spaces is kept; after "a" and two
    // backslashes, which escape each other, none is.
    return (kept - run) % 2 == 1 ? kept + 1 : kept;
}

bool bytes_equal(char const* a, char const* b, int64_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

}  // namespace

// The view borrows the pattern's text and is good only while the pattern lives unchanged;
// copy_to_arena gives it a copy that lasts as long as the arena's memory.
path_pattern_view view_of(path_pattern const& pattern) {
    return {pattern.negated,
            pattern.directory_only,
            pattern.match_path,
            pattern.kind,
            pattern.text.c_str(),
            static_cast<int64_t>(pattern.text.size()),
            pattern.prefix_length,
            pattern.suffix_length};
}

path_pattern_view copy_to_arena(path_pattern const& pattern, memory_arena* arena) {
    path_pattern_view view = view_of(pattern);
    // The extra byte holds the terminator, which the glob matcher depends on.
    char* text = static_cast<char*>(arena->alloc(pattern.text.size() + 1));
    std::memcpy(text, pattern.text.c_str(), pattern.text.size() + 1);
    view.text = text;
    return view;
}

// The name starts after the last slash, or at the path's start if there is none. The length is
// that of the whole path: "a/b.c" gives the name "b.c" and the length 5.
path_parts make_path_parts(char const* begin, char const* end) {
    char const* name = end;
    while (name > begin && name[-1] != '/') --name;
    return {begin, name, end - begin};
}

// Gives nothing for an empty line, a comment, or a line whose text comes out empty, such as "!" or
// "/". The order of the steps matters: star positions are indexes into text and have to be shifted
// whenever something is removed from or put in at its front.
std::optional<path_pattern> parse_path_pattern(substring line, substring base, bool ignore_case) {
    char const* p = line.begin;
    if (line.empty() || *p == '#') return std::nullopt;
    path_pattern out;
    if (*p == '!') {
        out.negated = true;
        ++p;
    }
    char const* const end = trimmed_end(p, line.end);

    std::string text;
    int stars = 0;
    bool special = false;
    int64_t first_star = -1;
    int64_t last_star = -1;
    bool at_segment_start = true;
    int run = 0;
    bool run_is_segment = false;
    for (; p < end; ++p) {
        char const c = *p;
        if (c == '\\') {
            if (p + 1 == end) break;  // a backslash that ends the line is dropped
            text += c;
            // The pair is copied with its backslash and marks the pattern special. That forces the
            // wildcard kind, since the byte comparisons of the other kinds would take the
            // backslash literally.
            text += *++p;
            special = true;
            run = 0;
            run_is_segment = false;
            continue;
        }
        if (c == '*') {
            if (at_segment_start) {
                char const* q = p;
                while (q < end && *q == '*') ++q;
                // Decided once, at the first star of a run: does the run reach from one slash, or
                // the start, to the next slash or the end?
                run_is_segment = q == end || *q == '/';
            }
            ++run;
            // A run filling a whole segment keeps two stars, any other one.
            if (run < (run_is_segment ? 3 : 2)) {
                if (first_star < 0) first_star = static_cast<int64_t>(text.size());
                last_star = static_cast<int64_t>(text.size());
                text += '*';
                ++stars;
                at_segment_start = false;
            }
            continue;
        }
        text += c;
        run = 0;
        run_is_segment = false;
        at_segment_start = c == '/';
        if (c == '?' || c == '[') special = true;
    }

    // The final slash goes before has_slash is computed, so "build/" is still matched by name, at
    // any depth. A leading slash is removed only afterwards, so "/build" is tied to the base
    // folder.
    if (!text.empty() && text.back() == '/') {
        text.pop_back();
        out.directory_only = true;
    }
    bool const has_slash = text.find('/') != std::string::npos;
    if (!text.empty() && text[0] == '/') {
        text.erase(0, 1);
        --first_star;
        --last_star;
    }

    if (stars == 0 && !special) {
        out.kind = path_pattern_kind::literal;
    } else if (stars == 1 && !special && !has_slash && text[0] == '*') {
        // A form like "*.o": without a slash, and with the star in front, comparing the end of the
        // name is enough.
        out.kind = path_pattern_kind::star_suffix;
    } else if (stars == 1 && !special) {
        out.kind = path_pattern_kind::single_star;
    } else if (stars == 2 && !special && last_star == first_star + 1) {
        // The two stars must be neighbours; "*a*" also has two but needs the glob matcher.
        out.kind = path_pattern_kind::double_star;
    } else {
        out.kind = path_pattern_kind::wildcard;
    }

    if (has_slash) {
        out.match_path = true;
        if (!base.empty()) {
            // The folder is a literal prefix, also for the glob matcher.
            std::string prefix;
            for (char const* b = base.begin; b < base.end; ++b) {
                // Only the wildcard kind goes through the glob matcher, so only there do special
                // bytes of the folder need a backslash: "a[1]" becomes "a\[1]". The other kinds
                // compare bytes and must keep the folder as it is.
                if (out.kind == path_pattern_kind::wildcard && is_glob_byte(*b)) prefix += '\\';
                prefix += *b;
            }
            prefix += '/';
            text.insert(0, prefix);
            first_star += static_cast<int64_t>(prefix.size());
            last_star += static_cast<int64_t>(prefix.size());
        }
    }

    int64_t const length = static_cast<int64_t>(text.size());
    if (out.kind == path_pattern_kind::single_star || out.kind == path_pattern_kind::double_star) {
        out.prefix_length = first_star;
        out.suffix_length = length - last_star - 1;
        // "**/x" keeps the suffix "x" and the matcher checks the "/" itself;
        // a bare "**/" (from a line ending in "//") keeps its "/", which no
        // path ends with.
        if (out.kind == path_pattern_kind::double_star && out.prefix_length == 0 && out.suffix_length > 1 &&
            text[last_star + 1] == '/')
            --out.suffix_length;
    }
    // The matching functions below do not fold case, so paths tested against such a pattern must
    // be lowered beforehand.
    if (ignore_case) lower_ascii(&text);
    if (text.empty()) return std::nullopt;
    out.text = std::move(text);
    return out;
}

bool path_pattern_matches_path(path_pattern_view const& pattern, char const* path, int64_t n) {
    int64_t const prefix = pattern.prefix_length;
    int64_t const suffix = pattern.suffix_length;
    switch (pattern.kind) {
    case path_pattern_kind::wildcard:
        // The glob matcher gets no length, so the path must be NUL-terminated.
        return glob_match(pattern.text, path, glob_pathname) == glob_matched;
    case path_pattern_kind::literal:
        return n == pattern.length && bytes_equal(path, pattern.text, n);
    case path_pattern_kind::single_star:
        // The length test keeps prefix and suffix from sharing bytes; without it "a*a" would match
        // "a". The part the star covers may not hold a slash.
        return n >= prefix + suffix && bytes_equal(path, pattern.text, prefix) &&
               bytes_equal(path + n - suffix, pattern.text + pattern.length - suffix, suffix) &&
               std::memchr(path + prefix, '/', n - prefix - suffix) == nullptr;
    case path_pattern_kind::double_star:
        if (n < prefix || n < suffix || n + 1 < prefix + suffix || !bytes_equal(path, pattern.text, prefix))
            return false;
        if (prefix == 0 && suffix != 0 && suffix < n && path[n - suffix - 1] != '/') return false;
        return bytes_equal(path + n - suffix, pattern.text + pattern.length - suffix, suffix);
    case path_pattern_kind::star_suffix:
        // The parser gives this kind only to patterns without a slash, which are matched by name.
        return false;
    }
    return false;
}

bool path_pattern_matches_name(path_pattern_view const& pattern, char const* name, int64_t n) {
    switch (pattern.kind) {
    case path_pattern_kind::wildcard:
        return glob_match(pattern.text, name, 0) == glob_matched;
    case path_pattern_kind::star_suffix: {
        // The star may stand for nothing, so "*.o" also matches the name ".o".
        int64_t const tail = pattern.length - 1;
        return n >= tail && bytes_equal(name + n - tail, pattern.text + 1, tail);
    }
    default:
        return path_pattern_matches_path(pattern, name, n);
    }
}

bool operator==(path_pattern const& a, path_pattern const& b) {
    return a.negated == b.negated && a.directory_only == b.directory_only && a.match_path == b.match_path &&
           a.kind == b.kind && a.text == b.text;
}

std::ostream& operator<<(std::ostream& out, path_pattern const& pattern) {
    if (pattern.negated) out << '!';
    out << pattern.text;
    if (pattern.directory_only) out << '/';
    return out << " (" << static_cast<uint32_t>(pattern.kind) << ':' << (pattern.match_path ? '1' : '0') << ')';
}

std::ostream& operator<<(std::ostream& out, path_parts const& parts) {
    return out << parts.path << ':' << parts.name << ':' << parts.length;
}

// Returns the first contradiction found, or an empty string when the fields agree.
std::string check_path_pattern(path_pattern const& pattern) {
    std::string const& text = pattern.text;
    int64_t const length = static_cast<int64_t>(text.size());
    int64_t const prefix = pattern.prefix_length;
    int64_t const suffix = pattern.suffix_length;
    if (text.empty()) return "the text is empty";
    if (!pattern.match_path && text.find('/') != std::string::npos) return "a name pattern holds a \"/\"";
    bool const star_kind =
        pattern.kind == path_pattern_kind::single_star || pattern.kind == path_pattern_kind::double_star;
    if (!star_kind && (prefix != 0 || suffix != 0)) return "a kind without stars has prefix or suffix lengths";
    switch (pattern.kind) {
    case path_pattern_kind::wildcard:
    case path_pattern_kind::literal:
        return "";
    case path_pattern_kind::star_suffix:
        if (pattern.match_path) return "a star_suffix pattern is matched by path";
        if (text[0] != '*' || text.find('*', 1) != std::string::npos) return "a star_suffix pattern is not one leading star";
        return "";
    case path_pattern_kind::single_star:
        // The sum is checked before the star is looked up, which keeps that index inside the text.
        if (prefix < 0 || suffix < 0 || prefix + suffix + 1 != length) return "single_star lengths do not add up";
        if (text[prefix] != '*') return "no star after the prefix";
        return "";
    case path_pattern_kind::double_star: {
        bool const shrunk = prefix == 0 && length > 3 && text[2] == '/';
        if (prefix < 0 || suffix < 0 || prefix + suffix + 2 + (shrunk ? 1 : 0) != length)
            return "double_star lengths do not add up";
        if (text[prefix] != '*' || text[prefix + 1] != '*') return "no two stars after the prefix";
        return "";
    }
    }
    return "unknown kind";
}

}  // namespace zgit
