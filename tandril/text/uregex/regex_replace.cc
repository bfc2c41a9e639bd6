#include "tandril/text/uregex/regex_replace.h"

#include <regex>

#include "core/utf_conversions.h"

regex_replace_result regex_replace(uregex const& expression, u32substring text, u32substring format,
                                   int32_t flags) {
    regex_replace_result result;
    if (expression.empty()) return result;
    try {
        std::regex const compiled(convert_utf32_to_utf8(expression.expression()->pattern));
        auto const options = (flags & REGEX_FIRST_ONLY) ? std::regex_constants::format_first_only
                                                        : std::regex_constants::format_default;
        std::string const replaced = std::regex_replace(convert_utf32_to_utf8(text), compiled,
                                                        convert_utf32_to_utf8(format), options);
        result.text = convert_utf8_to_utf32(replaced);
        result.ok = true;
    } catch (std::regex_error const&) {
        // The standard engine reports bad patterns and runaway matches by
        // throwing; both are a failed replace.
    }
    return result;
}
