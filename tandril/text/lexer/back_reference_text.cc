/*
 * Copies the pattern piece by piece, putting escaped captured text where find_back_references
 * reports a reference.
 */
#include "tandril/text/lexer/back_reference_text.h"

#include <cstdlib>

#include "core/utf_conversions.h"
#include "tandril/text/uregex/back_references.h"
#include "tandril/text/uregex/escape_regex.h"

std::string fill_back_references(std::string const& pattern, std::vector<regex_span<char32_t>> const& captures) {
    std::vector<substring> spans;
    find_back_references(substring(pattern), &spans);
    std::string filled;
    char const* at = pattern.data();
    for (substring span : spans) {
        filled.append(at, span.begin);
        at = span.end;
        // Long digit runs name no group; cap before converting.
        std::string digits(span.begin + 1, span.length() > 6 ? span.begin + 7 : span.end);
        // The first character of the span is skipped and at most six digits are kept, which fit
        // any long. "\2" gives 2 and reads captures[1].
        long const group = std::strtol(digits.c_str(), nullptr, 10);
        if (group < 1 || static_cast<size_t>(group) > captures.size()) continue;
        regex_span<char32_t> captured = captures[static_cast<size_t>(group) - 1];
        // A group that took no part has a null start. Its reference vanishes, since `at` is
        // already past it.
        if (!captured.start) continue;
        filled += convert_utf32_to_utf8(u32substring(escape_regex(u32substring(captured.start, captured.end))));
    }
    filled.append(at, pattern.data() + pattern.size());
    return filled;
}
