/*
 * Holds the slow path behind the inline lookup: the first request for an index grows the table,
 * asks the shared SelectorStyler and keeps style and source together for later calls.
 */
#include "tandril/text/syntax/styler.h"

Styler::Styler() : selector_styler(new SelectorStyler) {}

Styler::Styler(SP<SelectorStyler> shared) : selector_styler(std::move(shared)) {}

Style const* Styler::resolve_entry(ScopeName const* scope, size_t index, std::vector<uint64_t>* scratch,
                                   std::string const** source) {
    if (entries.size() <= index) entries.resize(index + 1);
    entry& e = entries[index];
    if (!e.style) e.style = selector_styler->resolve(scope, &e.source, scratch);
    if (source) *source = e.source;
    return e.style;
}
