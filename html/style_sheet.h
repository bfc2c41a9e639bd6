#pragma once
// Style sheets: the rules of a CSS text in source order. A block with two
// selectors gives two rules that differ only in their selector.

#include <vector>

#include "core/string_table.h"
#include "html/css_parser.h"

struct style_rule {
    // Outermost ancestor first; neighbours joined by descent only.
    std::vector<compound_selector> selector;
    std::vector<css_declaration> declarations;
};

// Reading stops at the first rule whose selectors are not followed by '{',
// and before a rule with functions nested too deep. A leading byte-order
// mark is skipped.
void parse_style_sheet(char const* begin, char const* end, std::vector<style_rule>* rules, string_table* names);
