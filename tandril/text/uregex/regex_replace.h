#pragma once
// regex_replace: uregex::replace for callers that want only whether it
// worked and the text, as snippet transforms rewrite their fields.

#include <cstdint>
#include <string>

#include "core/u32substring.h"
#include "tandril/text/uregex/uregex.h"

struct regex_replace_result {
    bool ok = false;
    std::u32string text;
    // Why it failed, for the log; empty when ok.
    std::string error;
};

// ok is false, with an empty text and the library's message, when the
// expression is empty or the library fails on the input.
regex_replace_result regex_replace(uregex const& expression, u32substring text, u32substring format,
                                   int32_t flags);
