#pragma once
// Loading a scheme from texts for the scheme tests, and describing the
// style a scope gets.

#include <cstdio>
#include <memory>
#include <string>

#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tests/tandril/text/syntax/scheme_test_loader.h"

namespace test_support {

inline std::string packed_hex(color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", c.to_rgba32());
    return buf;
}

// "fg <rrggbbaa> bg <...> b i u<n>" with the colours as packed hex (red
// low), "-" for a colour not set, and "grad" when there is a gradient.
inline std::string describe(Style const& s) {
    auto colour = [](color c) {
        return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0 ? std::string("-") : packed_hex(c);
    };
    std::string out = "fg " + colour(s.foreground) + " bg " + colour(s.background);
    if (s.bold) out += " b";
    if (s.italic) out += " i";
    if (s.glow) out += " g";
    if (s.underline) out += " u" + std::to_string(s.underline);
    if (s.gradient) out += " grad";
    return out;
}

// A loaded scheme with its own scope table.
struct loaded_scheme {
    SP<SelectorStyler> styler{new SelectorStyler};
    ScopeNameTable scopes;
    std::optional<parse_error> failure;

    Style const& style(std::string const& scope) { return *styler->resolve(scopes.intern(scope)); }
};

inline std::unique_ptr<loaded_scheme> load_scheme(scheme_test_loader& loader, std::string const& path) {
    auto scheme = std::make_unique<loaded_scheme>();
    scheme->failure = scheme->styler->load(&loader, path);
    return scheme;
}

}  // namespace test_support
