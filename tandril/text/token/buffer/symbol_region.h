#pragma once
// symbol_region: one symbol of a buffer as the symbol list, the project
// index and the plug-in interface receive it.

#include <cstdint>
#include <string>

#include "ui/theme/symbol_kind.h"
#include "tandril/text/token/selection/selection_region.h"

enum class symbol_type : uint8_t { definition = 1, reference = 2 };

struct symbol_region {
    std::string name;  // UTF-8, after the transformation
    SelectionRegion region;
    // The symbol name of the syntax its scope belongs to; empty when none.
    std::string syntax;
    symbol_kind kind = symbol_kind::ambiguous;
    // The badge letter, below 128; 0 when none.
    uint8_t letter = 0;
    symbol_type type = symbol_type::definition;
};

inline bool operator==(symbol_region const& x, symbol_region const& y) {
    return x.name == y.name && x.region == y.region && x.syntax == y.syntax && x.kind == y.kind &&
           x.letter == y.letter && x.type == y.type;
}
