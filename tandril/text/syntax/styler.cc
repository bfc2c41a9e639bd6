#include "tandril/text/syntax/styler.h"

Styler::Styler() : selector_styler(new SelectorStyler) {}

Styler::Styler(SP<SelectorStyler> shared) : selector_styler(std::move(shared)) {}

Style const* Styler::style_for_scope(ScopeName const* scope, std::vector<uint64_t>* scratch,
                                     std::string const** source) {
    size_t const index = scope ? scope->id + 1 : 0;
    if (entries.size() <= index) entries.resize(index + 1);
    entry& e = entries[index];
    if (!e.style) e.style = selector_styler->resolve(scope, &e.source, scratch);
    if (source) *source = e.source;
    return e.style;
}
