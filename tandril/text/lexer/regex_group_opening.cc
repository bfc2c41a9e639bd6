/*
 * Tells what kind of group a "(" opens by reading the few characters after it, and finds where the
 * group's body starts. read_group_opening does this, with comment_close for comments and
 * is_option_letter for option runs, and gives a default group_opening (unknown, body 0) when the
 * opening is cut short or not one it reads. pattern_names_option is a separate scan of a whole
 * pattern that shares the letter test.
 */
#include "tandril/text/lexer/regex_group_opening.h"

#include <string_view>

bool is_option_letter(char32_t c) { return std::u32string_view(U"imxWDSPadlu-").find(c) != std::u32string_view::npos; }

bool pattern_names_option(std::u32string const& pattern, char32_t letter) {
    for (size_t i = 0; i + 2 < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            // Steps over the escaped character, so the "(" of "\(?i" opens nothing here.
            ++i;
            continue;
        }
        if (pattern[i] != '(' || pattern[i + 1] != '?') continue;
        for (size_t j = i + 2; j < pattern.size() && is_option_letter(pattern[j]); ++j)
            if (pattern[j] == letter) return true;
    }
    return false;
}

size_t comment_close(std::u32string const& pattern, size_t from) {
    for (size_t i = from; i < pattern.size(); ++i) {
        if (pattern[i] == ')') return i;
        // The loop's own step then passes the escaped character; a backslash at the very end just
        // leaves npos.
        if (pattern[i] == '\\') ++i;
    }
    return std::u32string::npos;
}

group_opening read_group_opening(std::u32string const& pattern, size_t at) {
    size_t i = at + 1;
    if (i >= pattern.size() || pattern[i] != '?') return {group_kind::capture, i};
    ++i;
    if (i >= pattern.size()) return {};
    char32_t const kind = pattern[i];
    switch (kind) {
    case ':': return {group_kind::plain, i + 1};
    case '>': return {group_kind::atomic, i + 1};
    case '=':
    case '!': return {group_kind::look_ahead, i + 1};
    case '~': return {group_kind::absent, i + 1};
    case '#':
    case '(': {
        // For "(?(1)a|b)" at 0 the search starts at 2 and finds the ")" at 4, so the body starts
        // at 5.
        size_t const close = kind == '#' ? comment_close(pattern, i + 1) : pattern.find(U')', i);
        if (close == std::u32string::npos) return {};
        return {kind == '#' ? group_kind::comment : group_kind::conditional, close + 1};
    }
    case '<':
    case '\'': {
        // Tested before the name, since both begin with "<"; otherwise "(?<=a)" would be searched
        // for a closing ">".
        if (kind == '<' && i + 1 < pattern.size() && (pattern[i + 1] == '=' || pattern[i + 1] == '!'))
            return {group_kind::look_behind, i + 2};
        size_t const close = pattern.find(kind == '<' ? U'>' : U'\'', i + 1);
        if (close == std::u32string::npos) return {};
        return {group_kind::named_capture, close + 1};
    }
    default: break;
    }
    // Options; extended mode changes what every character means, and is
    // not read here.
    while (i < pattern.size() && is_option_letter(pattern[i])) {
        // Turning x off counts too: "(?-x:" is also unknown.
        if (pattern[i] == 'x') return {};
        ++i;
    }
    // No option letter was read; without this "(?)" would pass for an option switch.
    if (i == at + 2 || i >= pattern.size()) return {};
    if (pattern[i] == ')') return {group_kind::option_switch, i + 1};
    if (pattern[i] == ':') return {group_kind::plain, i + 1};
    return {};
}
