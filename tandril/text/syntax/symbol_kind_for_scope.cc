/*
 * Classifies a scope by matching it against a fixed selector table, then picks a badge letter by
 * searching the scope text itself. The table is turned once into a selector set whose indices are
 * row numbers, so a match leads back to its row's kind. The letter search falls back on the kind
 * it is passed only when the text offers nothing better.
 */
#include "tandril/text/syntax/symbol_kind_for_scope.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/lexer/selector_set.h"

namespace {

struct kind_row {
    char const* selector;
    symbol_kind kind;
};

// In this order: a row's index is its place among equal scores.
constexpr kind_row kind_rows[] = {
    {"keyword", symbol_kind::keyword},
    {"storage.modifier", symbol_kind::keyword},
    {"storage.type", symbol_kind::keyword},
    {"keyword.declaration", symbol_kind::keyword},
    {"variable.language", symbol_kind::keyword},
    {"constant.language", symbol_kind::keyword},
    {"entity.name.type", symbol_kind::type},
    {"entity.name.class", symbol_kind::type},
    {"entity.name.enum", symbol_kind::type},
    {"entity.name.trait", symbol_kind::type},
    {"entity.name.struct", symbol_kind::type},
    {"entity.name.impl", symbol_kind::type},
    {"entity.name.interface", symbol_kind::type},
    {"entity.name.union", symbol_kind::type},
    {"entity.name.function", symbol_kind::function},
    {"entity.name.method", symbol_kind::function},
    {"entity.name.macro", symbol_kind::function},
    {"meta.method entity.name.function", symbol_kind::function},
    {"entity.name.module", symbol_kind::namespace_},
    {"entity.name.namespace", symbol_kind::namespace_},
    {"entity.name.definition", symbol_kind::navigation},
    {"entity.name.label", symbol_kind::navigation},
    {"entity.name.section", symbol_kind::navigation},
    {"entity.other.attribute-name", symbol_kind::markup},
    {"entity.name.tag", symbol_kind::markup},
    {"meta.toc-list.id.html", symbol_kind::markup},
    {"entity.name.constant", symbol_kind::variable},
    {"entity.other.custom-property", symbol_kind::variable},
    {"support.type", symbol_kind::type},
    {"support.class", symbol_kind::type},
    {"support.function", symbol_kind::function},
    {"meta.function-call variable.function", symbol_kind::function},
    {"meta.function-call support.function", symbol_kind::function},
    {"support.method", symbol_kind::function},
    {"meta.method-call variable.function", symbol_kind::function},
    {"support.module", symbol_kind::namespace_},
    {"support.namespace", symbol_kind::namespace_},
    {"constant.other", symbol_kind::variable},
    {"support.constant", symbol_kind::variable},
    {"variable.other", symbol_kind::variable},
    {"variable.parameter", symbol_kind::variable},
    {"variable.other.member", symbol_kind::variable},
    {"variable.other.readwrite.member", symbol_kind::variable},
};

// Keeps the rows' order, because symbol_kind_for_scope uses an index from the set as an index into
// kind_rows.
std::vector<std::string> kind_selectors() {
    std::vector<std::string> texts;
    for (kind_row const& row : kind_rows) texts.push_back(row.selector);
    return texts;
}

// Built on first use and only read afterwards, from any thread.
SelectorSet const& kind_table() {
    static SelectorSet const table(kind_selectors());
    return table;
}

// The character after `marker` in the scope, or null when the marker is
// absent or ends the scope.
char const* after(substring scope, substring marker) {
    char const* found = scope.find(marker);
    if (!found) return nullptr;
    char const* next = found + marker.length();
    return next != scope.end ? next : nullptr;
}

}  // namespace

symbol_kind symbol_kind_for_scope(substring scope) {
    std::vector<uint64_t> matches;
    kind_table().all_matches(scope, &matches);
    // The empty test has to come first, as front() on an empty vector is undefined.
    return matches.empty() ? symbol_kind::ambiguous : kind_rows[matches.front()].kind;
}

char32_t symbol_letter_for_scope(substring scope, symbol_kind kind) {
    // The cast through unsigned char keeps a byte of 0x80 or more from becoming a huge char32_t
    // where char is signed: 0xC3 stays 195. A scope that ends right after the marker falls through
    // to the tests below.
    if (char const* letter = after(scope, "entity.name.")) return static_cast<unsigned char>(*letter);
    // Asks for the bare marker first, since an attribute name with nothing after it still gets a
    // letter. "text.html entity.other.attribute-name.html" has no "source." and gives a;
    // "source.css entity.other.attribute-name.class.css" gives c.
    if (scope.find("entity.other.attribute-name")) {
        char const* dot = after(scope, "entity.other.attribute-name");
        // The order of the tests on dot matters: null is ruled out before it is read, and the end
        // of the scope before dot[1] is.
        if (scope.find("source.") && dot && *dot == '.' && dot + 1 != scope.end)
            return static_cast<unsigned char>(dot[1]);
        return U'a';
    }
    if (scope.find("meta.toc-list.id.html")) return U'i';
    return letter_from_kind(kind);
}
