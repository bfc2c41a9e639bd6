#pragma once
// Replacing the uses of variables ("{{name}}") in a regex text by their
// values, themselves expanded: uses in the regex and in ten levels of
// values below it at most, so a chain of ten variables expands and every
// cycle fails.

#include <cstdint>
#include <string>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/syntax_definition.h"  // text_id_map

// Variable name id to value text id.
using variable_map = text_id_map<uint16_t>;

// The most bytes (and uses met) one expansion may take. Ten levels of
// variables that each use the next many times would otherwise grow without
// bound.
constexpr unsigned long max_expanded_regex_bytes = 1ul << 20;

// Appends the expansion of `text` to `out`. False when a variable is
// missing (its name, the last one met, goes to `missing_name` when given),
// when a use is met below ten levels of values (a cycle always is; it adds
// nothing), or when the expansion outgrows max_expanded_regex_bytes; the
// last two leave `missing_name` untouched.
bool expand_regex_variables(variable_map const& variables, substring text, std::string* out,
                            string_table const& table, substring* missing_name = nullptr);
