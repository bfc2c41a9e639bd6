#pragma once
// Texts of a compile: interned into its 16-bit string table, an empty text
// as no text. A table that fills up would turn further texts absent, so a
// compile checks it and fails instead.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_definition.h"

inline uint16_t intern_text(string_table* table, substring text) {
    return text.empty() ? no_text : table->intern16(text);
}

// The ids of located texts, their places dropped.
inline std::vector<uint16_t> text_ids(std::vector<LocatedString> const& texts) {
    std::vector<uint16_t> ids;
    ids.reserve(texts.size());
    for (LocatedString const& text : texts) ids.push_back(text.id);
    return ids;
}

// A failure once the table holds as many texts as 16-bit ids can name.
std::optional<parse_error> check_compile_table_room(string_table const& table);
