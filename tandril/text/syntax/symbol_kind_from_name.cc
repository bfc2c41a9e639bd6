/*
 * Maps kinds to names and back through one array indexed by kind value, so both directions agree.
 * The array must follow the enumeration's order: index 3 is "function".
 */
#include "tandril/text/syntax/symbol_kind_from_name.h"

#include <cstdint>

namespace {

// By kind value.
constexpr char const* kind_names[last_symbol_kind + 1] = {
    "ambiguous",      "keyword",         "type",           "function",      "namespace",
    "navigation",     "markup",          "variable",       "snippet",       "color_redish",
    "color_orangish", "color_yellowish", "color_greenish", "color_cyanish", "color_bluish",
    "color_purplish", "color_pinkish",   "color_dark",     "color_light",
};

}  // namespace

bool symbol_kind_from_name(substring name, symbol_kind* out) {
    for (uint8_t n = 0; n <= last_symbol_kind; ++n) {
        if (name == substring(kind_names[n])) {
            *out = static_cast<symbol_kind>(n);
            return true;
        }
    }
    return false;
}

char const* symbol_kind_name(symbol_kind kind) {
    auto const n = static_cast<uint8_t>(kind);
    // The bound is checked because a kind cast from a plain byte may lie beyond the table.
    return n <= last_symbol_kind ? kind_names[n] : nullptr;
}
