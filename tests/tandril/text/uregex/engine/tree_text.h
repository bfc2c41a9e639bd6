/*
 * Renders a parsed regex as nested text such as Concat(a, Star(b)), each operator's name wrapping
 * the text of its operands, so that a whole tree can be checked with one string comparison.
 */
#pragma once
// A one-line text of a syntax tree, for tables of parser cases.

#include <string>

#include "tandril/text/uregex/engine/parser/regex_node.h"

namespace regex_testing {

// Recurses through left and right, so n and each operand its kind uses must be non-null.
inline std::string tree_text(regex_node const* n) {
    auto cp_text = [](uint64_t cp) {
        // Printable ASCII stands for itself, except space, which would be hard to see: it becomes
        // U+0020, and 0xE9 becomes U+00E9.
        if (cp >= 0x21 && cp < 0x7F) return std::string(1, static_cast<char>(cp));
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
        return std::string(buffer);
    };
    auto one = [&](char const* name) { return std::string(name) + "(" + tree_text(n->left) + ")"; };
    auto two = [&](char const* name) {
        return std::string(name) + "(" + tree_text(n->left) + ", " + tree_text(n->right) + ")";
    };
    switch (n->kind) {
        case regex_node_kind::Concat: return two("Concat");
        case regex_node_kind::Char: return cp_text(n->value);
        case regex_node_kind::AnyChar: return "AnyChar";
        case regex_node_kind::AnyExceptNewline: return "Any";
        case regex_node_kind::Class: return "Class";
        case regex_node_kind::Empty: return "Empty";
        case regex_node_kind::Anchor: {
            char buffer[32];
            // Prints the low 16 bits of value, then the bits above them, in hex: 0x20001 gives
            // Anchor(1,2).
            std::snprintf(buffer, sizeof buffer, "Anchor(%x,%x)", static_cast<unsigned>(n->value & 0xFFFF),
                          static_cast<unsigned>(n->value >> 16));
            return buffer;
        }
        case regex_node_kind::Lookahead: return one("Lookahead");
        case regex_node_kind::NegativeLookahead: return one("NegativeLookahead");
        case regex_node_kind::Alternation: return two("Alt");
        case regex_node_kind::Optional: return one("Optional");
        case regex_node_kind::LazyOptional: return one("LazyOptional");
        case regex_node_kind::Star: return one("Star");
        case regex_node_kind::LazyStar: return one("LazyStar");
        case regex_node_kind::Plus: return one("Plus");
        case regex_node_kind::LazyPlus: return one("LazyPlus");
        case regex_node_kind::Repeat:
        case regex_node_kind::LazyRepeat: {
            // Both kinds share one layout: a repeated two to five times gives Repeat(a, 2, 5),
            // with a mark added when repeat_empty_only holds.
            std::string out = n->kind == regex_node_kind::Repeat ? "Repeat(" : "LazyRepeat(";
            out += tree_text(n->left) + ", " + std::to_string(repeat_min(*n)) + ", " + std::to_string(repeat_max(*n));
            if (repeat_empty_only(*n)) out += ", empty only";
            return out + ")";
        }
        // Lookbehinds, like Class, print their name alone, so two that differ only in content give
        // the same text.
        case regex_node_kind::Lookbehind: return "Lookbehind";
        case regex_node_kind::NegativeLookbehind: return "NegativeLookbehind";
        case regex_node_kind::Group: return "Group" + std::to_string(n->value) + "(" + tree_text(n->left) + ")";
    }
    // Reached only by a kind without a case; with no default label, compilers can warn when an
    // enumerator is left out.
    return "?";
}

}  // namespace regex_testing
