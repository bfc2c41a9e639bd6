#pragma once
// The flag bits of uregex and the buffer search. Bits 0 and 1 choose how a
// pattern compiles; bits 4 to 8 how it matches and how formats expand.

#include <cstdint>

inline constexpr uint32_t REGEX_LITERAL = 0x1;      // the pattern is plain text
inline constexpr uint32_t REGEX_IGNORE_CASE = 0x2;  // compare case-folded characters

inline constexpr uint32_t REGEX_NOT_DOT_NEWLINE = 0x10;  // "." does not match a line break
inline constexpr uint32_t REGEX_PERL_MATCH = 0x20;       // leftmost match, Perl style
inline constexpr uint32_t REGEX_SINGLE_LINE = 0x40;      // ^ and $ only at the text's ends
inline constexpr uint32_t REGEX_FORMAT_ALL = 0x80;       // formats with conditionals and escapes
inline constexpr uint32_t REGEX_FIRST_ONLY = 0x100;      // replace the first match only
