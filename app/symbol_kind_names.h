#pragma once
// The names of a symbol_kind: the badge's tooltip text, the theme classes
// of a row, the value form the plug-in interface passes kinds by, and the
// stream form for test output.

#include <cstdint>
#include <ostream>

#include "core/substring.h"
#include "core/value.h"
#include "tandril/text/syntax/symbol_kind.h"

namespace symbol_kind_tables {

struct row {
    char const* name;          // the value form
    char const* enumerator;    // the stream form
    char const* default_name;  // null when the kind has none
    char const* theme_class;
};

inline constexpr row rows[last_symbol_kind + 1] = {
    {"ambiguous", "ambiguous", nullptr, "kind_container kind_ambiguous"},
    {"keyword", "keyword", "Keyword", "kind_container kind_keyword"},
    {"type", "type", "Type", "kind_container kind_type"},
    {"function", "function", "Function", "kind_container kind_function"},
    {"namespace", "namespace_", "Namespace", "kind_container kind_namespace"},
    {"navigation", "navigation", "Navigation", "kind_container kind_navigation"},
    {"markup", "markup", "Markup", "kind_container kind_markup"},
    {"variable", "variable", "Variable", "kind_container kind_variable"},
    {"snippet", "snippet", "Snippet", "kind_container kind_snippet"},
    {"color_redish", "color_redish", nullptr, "kind_container kind_color_redish"},
    {"color_orangish", "color_orangish", nullptr, "kind_container kind_color_orangish"},
    {"color_yellowish", "color_yellowish", nullptr, "kind_container kind_color_yellowish"},
    {"color_greenish", "color_greenish", nullptr, "kind_container kind_color_greenish"},
    {"color_cyanish", "color_cyanish", nullptr, "kind_container kind_color_cyanish"},
    {"color_bluish", "color_bluish", nullptr, "kind_container kind_color_bluish"},
    {"color_purplish", "color_purplish", nullptr, "kind_container kind_color_purplish"},
    {"color_pinkish", "color_pinkish", nullptr, "kind_container kind_color_pinkish"},
    {"color_dark", "color_dark", nullptr, "kind_container kind_color_dark"},
    {"color_light", "color_light", nullptr, "kind_container kind_color_light"},
};

// Null for a byte that is no kind.
inline row const* find(symbol_kind kind) {
    auto const n = static_cast<uint8_t>(kind);
    return n <= last_symbol_kind ? &rows[n] : nullptr;
}

}  // namespace symbol_kind_tables

// Values that are no kind style like an ambiguous one.
inline char const* theme_class_from_symbol_kind(symbol_kind kind) {
    symbol_kind_tables::row const* row = symbol_kind_tables::find(kind);
    return row ? row->theme_class : symbol_kind_tables::rows[0].theme_class;
}

// "Keyword" and so on for kinds 1 to 8; an empty substring (null
// pointers) for every other value.
inline substring default_name_for_kind(symbol_kind kind) {
    symbol_kind_tables::row const* row = symbol_kind_tables::find(kind);
    return row && row->default_name ? substring(row->default_name) : substring();
}

// A string naming a kind exactly (case matters); anything else leaves
// *out alone and answers false.
inline bool from_value(value const& v, symbol_kind* out) {
    if (v.kind() != vkSTRING) return false;
    for (uint8_t n = 0; n <= last_symbol_kind; ++n) {
        if (v.as_string() == symbol_kind_tables::rows[n].name) {
            *out = static_cast<symbol_kind>(n);
            return true;
        }
    }
    return false;
}

// The empty string for a byte that is no kind.
inline value to_value(symbol_kind const& kind) {
    symbol_kind_tables::row const* row = symbol_kind_tables::find(kind);
    return value(row ? row->name : "");
}

// "symbol_kind::" and the enumerator; nothing for a byte that is no kind.
inline std::ostream& operator<<(std::ostream& out, symbol_kind kind) {
    if (symbol_kind_tables::row const* row = symbol_kind_tables::find(kind))
        out << "symbol_kind::" << row->enumerator;
    return out;
}
