/*
 * Turns the text after ":" into a zero-based row and column and hands both to the target text
 * sheet. Parsing is kept apart from the sheet, so every input, however malformed, yields a usable
 * pair.
 */
#include "app/quick_panel/goto_line_plugin.h"

#include <limits>

#include "app/window/sheet_kinds/text_sheet.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading white space and one sign, then digits up to the first other
// byte; none give 0. Saturates instead of overflowing.
int64_t read_number(char const* p, char const* end) {
    while (p != end && is_space(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t const limit = std::numeric_limits<int64_t>::max();
    int64_t n = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        int const digit = *p - '0';
        // The test runs before the multiplication, so nothing overflows: at 922337203685477580 a
        // further 7 still fits, while an 8 gives the limit, where n then stays.
        n = n > (limit - digit) / 10 ? limit : n * 10 + digit;
    }
    return negative ? -n : n;
}

}  // namespace

line_and_column parse_line_and_column(substring text) {
    char const* const colon = text.find(':');
    int64_t const line = read_number(text.begin, colon ? colon : text.end);
    int64_t const column = colon ? read_number(colon + 1, text.end) : 0;
    // "12:5" gives row 11, column 4; ":5" gives row 0, column 4; negative numbers give 0.
    return {line >= 2 ? line - 1 : 0, column >= 1 ? column - 1 : 0};
}

void goto_line_plugin::set_text(substring text) {
    auto* sheet = dynamic_cast<text_sheet*>(target);
    // Empty text leaves the caret where it is instead of jumping to the first line.
    if (text.empty() || !sheet) return;
    line_and_column const place = parse_line_and_column(text);
    sheet->go_to(place.row, place.column, false, false);
}
