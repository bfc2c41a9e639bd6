/*
 * Parses short selectors and compares their printed trees with expected texts. The ids of atoms
 * are settled only by the parse, so the expected texts name atoms in braces and are filled in
 * afterwards from the same table.
 */
#include "tandril/text/lexer/selector_printing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/memory_arena.h"
#include "core/string_table.h"

namespace {

// The expected text names atoms as {text}; they become the ids the parse
// gave them.
std::string with_ids(std::string expected, string_table const& atoms) {
    // Each search starts again at the front; it ends because the text put in contains no brace.
    for (std::size_t open; (open = expected.find('{')) != std::string::npos;) {
        std::size_t const close = expected.find('}', open);
        std::string const name = expected.substr(open + 1, close - open - 1);
        expected.replace(open, close - open + 1, "atom(" + std::to_string(atoms.find16(substring(name))) + ")");
    }
    return expected;
}

TEST(selector_printing, operators_bracket_their_operands) {
    struct printing_case {
        char const* selector;
        char const* printed;
    };
    // Both operands of an operator get brackets, even single paths. A comma prints as "|" and an
    // exclusion as "!", the empty selector prints nothing, and a faulty one prints a single sign.
    printing_case const cases[] = {
        {"a", "{a}"},
        {"a.b c", "{a}.{b}\u2022{c}"},
        {"a > b", "{a} > {b}"},
        {"a & b", "({a}) & ({b})"},
        {"a | b", "({a}) | ({b})"},
        {"a, b", "({a}) | ({b})"},
        {"a - b", "({a}) ! ({b})"},
        {"(a - b), c", "(({a}) ! ({b})) | ({c})"},
        {"", ""},
        {"(a", "\u00f8"},
    };
    for (printing_case const& c : cases) {
        SCOPED_TRACE(c.selector);
        memory_arena arena(4096);
        string_table atoms;
        ScopeSelector const* selector = parse_selector(substring(c.selector), &arena, &atoms);
        std::ostringstream out;
        out << *selector;
        EXPECT_EQ(out.str(), with_ids(c.printed, atoms));
    }
}

}  // namespace
