/*
 * Moves one cursor from left to right over the name, the email, the time and the zone, returning
 * early with what it has when a part is missing. Name and email point into the input, so its bytes
 * must outlive the result.
 */
#include "zgit/objects/signature.h"

#include "zgit/objects/parse_helpers.h"

namespace zgit {

signature parse_signature(substring value) {
    signature s;
    text_cursor c{value.begin, value.end};
    skip_whitespace(&c);
    char const* const name_begin = c.begin;
    char const* const open = advance_to_char(&c, '<');
    // Without a "<" the cursor is at the end, and the whole rest becomes the name.
    char const* name_end = c.begin;
    while (name_end > name_begin && (name_end[-1] == ' ' || name_end[-1] == '\t')) --name_end;
    s.name = substring(name_begin, name_end);
    if (!open) return s;
    ++c.begin;
    char const* const email_begin = c.begin;
    char const* const close = advance_to_char(&c, '>');
    s.email = substring(email_begin, c.begin);
    if (!close) return s;
    ++c.begin;
    skip_whitespace(&c);
    parsed_int const time = parse_int(substring(c.begin, c.end));
    s.time = time.value;
    c.begin = time.next;
    skip_whitespace(&c);
    bool const negative = c.begin < c.end && *c.begin == '-';
    consume_any_of(&c, "+-");
    char const* const digits = c.begin;
    skip_digits(&c);
    if (c.begin == digits) return s;
    // The digits are hours and minutes, not a count: "+0130" reads as 130 and gives 1 * 60 + 30 =
    // 90.
    int64_t const hhmm = static_cast<int64_t>(parse_uint(substring(digits, c.begin)).value % 100000);
    int64_t const minutes = hhmm / 100 * 60 + hhmm % 100;
    s.offset = static_cast<int16_t>(negative ? -minutes : minutes);
    return s;
}

}  // namespace zgit
