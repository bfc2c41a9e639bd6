/*
 * Works out the pattern and flags for a search, and the replacement format to go with them. Both
 * must come from the same options: a whole-word search of plain text runs as a regular expression,
 * so its two texts are escaped together.
 */
#include "tandril/text/view/find_pattern.h"

#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tandril/text/view/find_options.h"

std::u32string build_find_pattern(std::u32string const& text, bool regex, bool case_sensitive, bool whole_word,
                                  uint32_t* search_flags) {
    uint32_t flags = 0;
    // Whole-word searches can't be literal, as the added \b has meaning only in a regular
    // expression: plain "cat" is searched as \bcat\b.
    if (!regex && !whole_word) flags |= REGEX_LITERAL;
    if (!case_sensitive) flags |= REGEX_IGNORE_CASE;
    *search_flags = flags;
    if (!whole_word) return text;
    return U"\\b" + (regex ? text : escape_regex(text)) + U"\\b";
}

std::u32string find_pattern_for_options(std::u32string const& text, uint32_t options, uint32_t* search_flags) {
    return build_find_pattern(text, options & find_regex, options & find_case_sensitive, options & find_whole_word,
                              search_flags);
}

std::u32string find_replacement_format(std::u32string const& replacement, uint32_t options) {
    if ((options & find_whole_word) && !(options & find_regex)) return escape_regex(replacement);
    return replacement;
}
