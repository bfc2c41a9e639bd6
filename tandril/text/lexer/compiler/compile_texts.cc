/*
 * Turns a string table that has run out of 16-bit ids into a compile failure.
 */
#include "tandril/text/lexer/compiler/compile_texts.h"

std::optional<parse_error> check_compile_table_room(string_table const& table) {
    if (table.size() < string_table::no_id16) return std::nullopt;
    return parse_error{{}, "", "too many distinct texts in one syntax compile (at most 65535)"};
}
