/*
 * Tells pattern syntax from plain text by one lookup in a fixed character list, shared by the
 * whole-text test and the escaping so that the two agree.
 */
#include "tandril/text/uregex/escape_regex.h"

#include <algorithm>
#include <string_view>

bool is_regex_metacharacter(char32_t c) {
    static constexpr std::u32string_view metacharacters = U".[]{}+*?|^$()-,=:!\\";
    return c < 0x80 && metacharacters.find(c) != std::u32string_view::npos;
}

bool has_regex_metacharacters(u32substring text) { return std::any_of(text.begin, text.end, is_regex_metacharacter); }

std::u32string escape_regex(u32substring text) {
    std::u32string escaped;
    escaped.reserve(text.length());
    for (char32_t c : std::u32string_view(text.begin, text.length())) {
        // a.b becomes a\.b, and a backslash in the text is itself doubled.
        if (is_regex_metacharacter(c)) escaped += U'\\';
        escaped += c;
    }
    return escaped;
}
