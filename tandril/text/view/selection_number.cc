/*
 * Converts between text and doubles through the charconv functions, reading the sign by hand and
 * leaving the digits to from_chars.
 */
#include "tandril/text/view/selection_number.h"

#include <charconv>

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool read_selection_number(substring text, double* out) {
    char const* p = text.begin;
    char const* const end = text.end;
    while (p != end && is_space(*p)) ++p;
    bool negative = false;
    // from_chars takes no leading plus, so the sign is consumed here; a second one fails the next
    // test.
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // from_chars would take "inf" and "nan" too; a number starts here.
    if (p == end || !(is_digit(*p) || (*p == '.' && p + 1 != end && is_digit(p[1])))) return false;
    double magnitude = 0;
    auto [stop, error] = std::from_chars(p, end, magnitude, std::chars_format::general);
    // Trailing text, even a space as in "12 ", is refused, as is a value out of range such as
    // 1e999.
    if (error != std::errc() || stop != end) return false;
    *out = negative ? -magnitude : magnitude;
    return true;
}

std::string format_selection_sum(double sum) {
    char text[64];
    // Trailing zeros are dropped: 13.0 gives "13", while 1234567 gives "1.23457e+06".
    auto [stop, error] = std::to_chars(text, text + sizeof text, sum, std::chars_format::general, 6);
    return error == std::errc() ? std::string(text, stop) : std::string();
}
