/*
 * Tests in one pass over the trigger's bytes whether the prefix's code points occur in it in
 * order, without building a decoded copy of the trigger.
 */
#include "tandril/text/syntax/completion_prefix_match.h"

#include "core/case_mapping.h"
#include "core/utf_conversions.h"

std::u32string lowered_prefix(substring prefix) {
    std::u32string lowered = convert_utf8_to_utf32(prefix);
    for (char32_t& c : lowered) c = static_cast<char32_t>(to_lower(c));
    return lowered;
}

bool trigger_contains_prefix(substring trigger, std::u32string const& lowered) {
    unsigned long found = 0;
    unsigned int state = utf8_accept;
    char32_t cp = 0;
    for (char const* p = trigger.begin; p != trigger.end && found < lowered.size(); ++p) {
        decode_utf8(&state, &cp, static_cast<unsigned char>(*p));
        if (state == utf8_reject) {
            state = utf8_accept;
            continue;
        }
        if (state != utf8_accept) continue;
        // Taking the earliest match is enough: for "pt" in "print", found becomes 1 at 'p' and 2
        // at 't'.
        if (static_cast<char32_t>(to_lower(cp)) == lowered[found]) ++found;
    }
    return found == lowered.size();
}
