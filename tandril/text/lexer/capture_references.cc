/*
 * Swaps the "$" references in a scope path for text from a regex match. The resolver hands back a
 * path without "$" untouched. Otherwise it walks the path byte by byte, asks the parser at each
 * "$" whether a reference starts there, and interns the finished string in the caller's table.
 */
#include "tandril/text/lexer/capture_references.h"

#include <cstring>

#include "core/utf_conversions.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The reference at `at` ("$"): its group, the case change ('d', 'u' or 0)
// and its length; length 0 when it is none.
struct reference {
    size_t group = 0;
    char change = 0;
    size_t length = 0;
};

reference read_reference(substring text, size_t at) {
    reference found;
    size_t i = at + 1;
    // Digits are taken greedily: "$12" is group 12 with length 3, not group 1 followed by "2".
    if (i < text.length() && is_digit(text.begin[i])) {
        while (i < text.length() && is_digit(text.begin[i])) found.group = found.group * 10 + (text.begin[i++] - '0');
        found.length = i - at;
        return found;
    }
    if (i >= text.length() || text.begin[i] != '{') return found;
    ++i;
    size_t const digits = i;
    while (i < text.length() && is_digit(text.begin[i])) found.group = found.group * 10 + (text.begin[i++] - '0');
    if (i == digits) return found;
    // The braces close only with one of these endings, so "${2}" keeps length 0 and counts as no
    // reference although group is already 2. Index 2 of either ending is its letter, 'd' or 'u'.
    for (char const* change : {":/downcase}", ":/upcase}"}) {
        size_t const n = std::strlen(change);
        if (text.length() - i >= n && std::memcmp(text.begin + i, change, n) == 0) {
            found.change = change[2];
            found.length = i + n - at;
        }
    }
    return found;
}

}  // namespace

bool has_capture_references(ScopeName const* path) {
    return path && std::memchr(path->bytes(), '$', path->length);
}

ScopeName const* resolve_capture_references(ScopeName const* path, char32_t const* match_start,
                                            char32_t const* match_end,
                                            std::vector<regex_span<char32_t>> const& captures, ScopeNameTable& table,
                                            std::string& scratch) {
    if (!has_capture_references(path)) return path;
    substring const text = path->text();
    std::string out;
    for (size_t i = 0; i < text.length(); ++i) {
        reference const r = text.begin[i] == '$' ? read_reference(text, i) : reference();
        regex_span<char32_t> span{match_start, match_end};
        // A group number past the captures gets a null span, just like a group that took no part,
        // so the one test below covers both.
        if (r.group > 0) span = r.group <= captures.size() ? captures[r.group - 1] : regex_span<char32_t>{};
        if (r.length == 0 || !span.start) {
            out += text.begin[i];
            continue;
        }
        std::string piece = convert_utf32_to_utf8(u32substring(span.start, span.end));
        size_t const dots = piece.find_first_not_of('.');
        piece.erase(0, dots == std::string::npos ? piece.size() : dots);
        for (char& c : piece) {
            if (r.change == 'd' && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (r.change == 'u' && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        out += piece;
        // The loop's own ++i makes the last step: for "$1", length 2, only 1 is added here.
        i += r.length - 1;
    }
    scratch = out;
    return table.intern(substring(scratch));
}
