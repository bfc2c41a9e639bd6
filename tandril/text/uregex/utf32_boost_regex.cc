/*
 * Translates the flag word bit by bit into the library's two option types, so that callers can
 * pass one word to both functions and each picks out its own bits.
 */
#include "tandril/text/uregex/utf32_boost_regex.h"

#include "tandril/text/uregex/uregex_flags.h"

boost::regex_constants::syntax_option_type boost_compile_options(uint32_t flags) {
    namespace c = boost::regex_constants;
    c::syntax_option_type options = c::perl;
    if (flags & REGEX_LITERAL) options = static_cast<c::syntax_option_type>(options | c::literal);
    if (flags & REGEX_IGNORE_CASE) options = static_cast<c::syntax_option_type>(options | c::icase);
    return options;
}

boost::regex_constants::match_flag_type boost_match_flags(uint32_t flags) {
    namespace c = boost::regex_constants;
    // Starts from the defaults and only adds: 0xC0 becomes match_single_line with format_all.
    auto mapped = c::match_default;
    if (flags & REGEX_NOT_DOT_NEWLINE) mapped |= c::match_not_dot_newline;
    if (flags & REGEX_PERL_MATCH) mapped |= c::match_perl;
    if (flags & REGEX_SINGLE_LINE) mapped |= c::match_single_line;
    if (flags & REGEX_FORMAT_ALL) mapped |= c::format_all;
    if (flags & REGEX_FIRST_ONLY) mapped |= c::format_first_only;
    return mapped;
}
