/*
 * Scans byte ranges through a cursor whose begin moves forward and never passes end. The number
 * parsers skip to the first digit, share read_digits, and return where they stopped so that a
 * caller can go on from there.
 */
#include "zgit/objects/parse_helpers.h"

#include <cstring>

namespace zgit {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits from p on; a value past 64 bits keeps its largest.
parsed_uint read_digits(char const* p, char const* end) {
    uint64_t value = 0;
    for (; p < end && is_digit(*p); ++p) {
        uint64_t const digit = static_cast<uint64_t>(*p - '0');
        // The test is value * 10 + digit > UINT64_MAX, rearranged so that it cannot overflow
        // itself. Once at the largest value, further digits leave it there.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return {value, p};
}

}  // namespace

void skip_whitespace(text_cursor* c) {
    while (c->begin < c->end && (*c->begin == ' ' || *c->begin == '\t' || *c->begin == '\n' || *c->begin == '\r'))
        ++c->begin;
}

void skip_digits(text_cursor* c) {
    while (c->begin < c->end && is_digit(*c->begin)) ++c->begin;
}

bool consume_any_of(text_cursor* c, char const* set) {
    // strchr also finds the set's terminator, so a NUL byte must be refused first.
    if (c->begin == c->end || *c->begin == 0 || !std::strchr(set, *c->begin)) return false;
    ++c->begin;
    return true;
}

char const* advance_to_char(text_cursor* c, char ch) {
    // An empty cursor may hold null pointers, which memchr must not see.
    if (c->begin == c->end) return nullptr;
    char const* found = static_cast<char const*>(std::memchr(c->begin, ch, static_cast<size_t>(c->end - c->begin)));
    c->begin = found ? found : c->end;
    return found;
}

parsed_uint parse_uint(substring text) {
    char const* p = text.begin;
    while (p < text.end && !is_digit(*p)) ++p;
    return read_digits(p, text.end);
}

parsed_int parse_int(substring text) {
    char const* p = text.begin;
    bool negative = false;
    if (p < text.end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    while (p < text.end && !is_digit(*p)) ++p;
    parsed_uint const digits = read_digits(p, text.end);
    // Clamping before the sign is applied keeps the negation in range; the lowest result is
    // -INT64_MAX.
    int64_t const magnitude = digits.value > INT64_MAX ? INT64_MAX : static_cast<int64_t>(digits.value);
    return {negative ? -magnitude : magnitude, digits.next};
}

}  // namespace zgit
