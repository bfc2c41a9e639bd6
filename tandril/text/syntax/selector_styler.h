#pragma once
// SelectorStyler: one loaded colour scheme: its compiled rules, a selector
// set of their selectors (selector i belongs to rule i), its globals and a
// cache of resolved styles, interned by merged rule values so that every
// scope that ends with the same values shares one Style. Filled once by
// load and read-only afterwards apart from the cache. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/resource_loader.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/selector_set.h"
#include "tandril/text/syntax/scheme_globals.h"
#include "tandril/text/syntax/style.h"

class SelectorStyler : public ref_counted {
public:
    // Empty: no rules, default globals, a default rule of all zeros.
    SelectorStyler() = default;

    // Reads the scheme and every same-named layer into this empty styler.
    // Empty on success; on failure the styler must not be used.
    std::optional<parse_error> load(resource_loader* loader, std::string const& path);

    void add_rule(substring selector, RuleStyle const& rule);

    // The style of a scope; *source, when given, is pointed at the file of
    // the rule that gave the foreground (null when none did). `scratch`
    // spares the allocation of the match list.
    Style const* resolve(ScopeName const* scope, std::string const** source = nullptr,
                         std::vector<uint64_t>* scratch = nullptr);

    RuleStyle default_rule;
    SchemeGlobals globals;
    std::vector<RuleStyle> rules;
    SelectorSet selectors;

private:
    Style const* style_of(RuleStyle const& merged);

    std::map<RuleStyle, Style, rule_style_less> style_cache;
};
