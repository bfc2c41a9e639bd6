#include "tandril/text/lexer/builtin_selector_atoms.h"

string_table& builtin_selector_atoms() {
    static string_table atoms;
    return atoms;
}

namespace {
// Made while statics are initialised rather than on first use, so that the
// table outlives every static that compiled a selector against it.
[[maybe_unused]] string_table& made_before_main = builtin_selector_atoms();
}  // namespace
