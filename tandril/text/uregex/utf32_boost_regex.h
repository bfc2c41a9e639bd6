#pragma once
// The regular-expression library over UTF-32 text with the editor's traits,
// as uregex and the buffer search build and run it. Only their sources
// include this; everyone else sees uregex.

#include <boost/regex.hpp>

#include <cstdint>

#include "core/unicode/utf32_regex_traits.h"

using utf32_boost_regex = boost::basic_regex<char32_t, utf32_regex_traits>;

// Perl syntax, plus `literal` for REGEX_LITERAL and `icase` for
// REGEX_IGNORE_CASE.
boost::regex_constants::syntax_option_type boost_compile_options(uint32_t flags);

// The library flags of bits 4 to 8; the other bits are not mapped.
boost::regex_constants::match_flag_type boost_match_flags(uint32_t flags);
