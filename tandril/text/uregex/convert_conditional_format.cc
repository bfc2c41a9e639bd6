/*
 * Matches each opener with a pattern parsed on the first call and kept, capturing the digits so
 * that (?12:a:b) becomes (?12a:b).
 */
#include "tandril/text/uregex/convert_conditional_format.h"

#include "tandril/text/uregex/uregex.h"

std::u32string convert_conditional_format(u32substring format) {
    static result<uregex> const opener = uregex::parse(std::u32string(U"\\(\\?([0-9]+):"), 0);
    std::u32string text = format.str();
    if (!opener.ok()) return text;
    result<std::u32string> converted = uregex::replace(opener.value(), text, U"(?$1", 0);
    return converted.ok() ? std::move(converted.value()) : text;
}
