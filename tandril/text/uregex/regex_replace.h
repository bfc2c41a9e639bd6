#pragma once
// regex_replace: every match of an expression in a text replaced by a
// format ("$1", "$&"), as snippet transforms rewrite their fields.

#include <cstdint>
#include <string>

#include "core/u32substring.h"
#include "tandril/text/uregex/uregex.h"

// Replace flags.
inline constexpr int32_t REGEX_FORMAT_ALL = 0x80;
inline constexpr int32_t REGEX_FIRST_ONLY = 0x100;

struct regex_replace_result {
    bool ok = false;
    std::u32string text;
};

// ok is false, with an empty text, when the expression is empty or the
// engine fails on it.
regex_replace_result regex_replace(uregex const& expression, u32substring text, u32substring format,
                                   int32_t flags);
