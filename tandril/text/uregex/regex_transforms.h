#pragma once
// Lists of regex transforms, each written /pattern/format/flags and ended by
// a line feed or ';', as the symbol settings of syntax metadata hold them:
//   s/^\s+//;            # trims leading blanks
//   /(\w+)_(\w+)/$2 $1/g
// '#' outside a transform starts a comment to the end of the line, and other
// code points outside a transform are skipped (so the s above is harmless).

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/uregex/uregex.h"

struct regex_transform {
    uregex regex;
    // Backslash escapes left as written, for uregex::replace.
    std::u32string format;
    uint32_t flags = 0;
};

// The pattern parsed case-insensitively when the flags hold 'i'.
result<uregex> compile_transform_regex(substring pattern, u32substring flags);

// The replace flags: REGEX_FORMAT_ALL always, REGEX_SINGLE_LINE unless the
// flags hold 'm', REGEX_FIRST_ONLY unless they hold 'g'.
uint32_t transform_replace_flags(u32substring flags);

// Fills `transforms` (cleared first). A transform the text ends inside is
// logged as malformed and dropped. The first pattern that does not compile
// ends the work with its error text; the transforms before it stay.
std::optional<std::string> parse_regex_transforms(u32substring text, std::vector<regex_transform>* transforms);
