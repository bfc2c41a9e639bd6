#pragma once
// Styler: the handle on a colour scheme that a view holds. It shares a
// SelectorStyler and keeps its own table from scope ids to resolved
// styles, so that the lookup for a token is an array access after the
// first time. Main thread only.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/syntax/selector_styler.h"

class Styler : public ref_counted {
public:
    // Over a new empty SelectorStyler.
    Styler();
    explicit Styler(SP<SelectorStyler> shared);

    // A null scope gets the default rule's style. Inline for the common
    // case of a scope already resolved, which is one array access.
    Style const* style_for_scope(ScopeName const* scope, std::vector<uint64_t>* scratch = nullptr,
                                 std::string const** source = nullptr) {
        size_t const index = scope ? scope->id + 1 : 0;
        if (index < entries.size() && entries[index].style) {
            if (source) *source = entries[index].source;
            return entries[index].style;
        }
        return resolve_entry(scope, index, scratch, source);
    }
    SchemeGlobals const& globals() const { return selector_styler->globals; }
    SelectorStyler* shared() const { return selector_styler.get(); }
    // Forgets the resolved styles, as when the scope ids change with a new syntax.
    void clear() { entries.clear(); }

private:
    Style const* resolve_entry(ScopeName const* scope, size_t index, std::vector<uint64_t>* scratch,
                               std::string const** source);

    struct entry {
        Style const* style = nullptr;
        std::string const* source = nullptr;
    };

    // By scope id + 1; index 0 is the null scope.
    std::vector<entry> entries;
    SP<SelectorStyler> selector_styler;
};
