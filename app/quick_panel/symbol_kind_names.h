#pragma once
// The names of a symbol_kind: the badge's tooltip text, the theme classes
// of a row, the value form the plug-in interface passes kinds by (the
// text engine's lower-case names), and the stream form for test output.

#include <cstdint>
#include <ostream>

#include "core/substring.h"
#include "core/value.h"
#include "ui/theme/symbol_kind.h"
#include "tandril/text/syntax/symbol_kind_from_name.h"

namespace symbol_kind_tables {

struct row {
    char const* enumerator;    // the stream form
    char const* default_name;  // null when the kind has none
    char const* theme_class;
};

inline constexpr row rows[last_symbol_kind + 1] = {
    {"ambiguous", nullptr, "kind_container kind_ambiguous"},
    {"keyword", "Keyword", "kind_container kind_keyword"},
    {"type", "Type", "kind_container kind_type"},
    {"function", "Function", "kind_container kind_function"},
    {"namespace_", "Namespace", "kind_container kind_namespace"},
    {"navigation", "Navigation", "kind_container kind_navigation"},
    {"markup", "Markup", "kind_container kind_markup"},
    {"variable", "Variable", "kind_container kind_variable"},
    {"snippet", "Snippet", "kind_container kind_snippet"},
    {"color_redish", nullptr, "kind_container kind_color_redish"},
    {"color_orangish", nullptr, "kind_container kind_color_orangish"},
    {"color_yellowish", nullptr, "kind_container kind_color_yellowish"},
    {"color_greenish", nullptr, "kind_container kind_color_greenish"},
    {"color_cyanish", nullptr, "kind_container kind_color_cyanish"},
    {"color_bluish", nullptr, "kind_container kind_color_bluish"},
    {"color_purplish", nullptr, "kind_container kind_color_purplish"},
    {"color_pinkish", nullptr, "kind_container kind_color_pinkish"},
    {"color_dark", nullptr, "kind_container kind_color_dark"},
    {"color_light", nullptr, "kind_container kind_color_light"},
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
    return v.kind() == vkSTRING && symbol_kind_from_name(substring(v.as_string()), out);
}

// The empty string for a byte that is no kind.
inline value to_value(symbol_kind const& kind) {
    char const* name = symbol_kind_name(kind);
    return value(name ? name : "");
}

// "symbol_kind::" and the enumerator; nothing for a byte that is no kind.
inline std::ostream& operator<<(std::ostream& out, symbol_kind kind) {
    if (symbol_kind_tables::row const* row = symbol_kind_tables::find(kind))
        out << "symbol_kind::" << row->enumerator;
    return out;
}
