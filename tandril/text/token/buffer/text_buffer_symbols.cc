// The buffer's symbols: candidate stretches from the settings' show and
// hide sets, named through their transformation, narrowed to where the
// name stands, with the syntax, kind and badge letter of their scope.

#include <tuple>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/symbol_kind_for_scope.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

u32substring trimmed(std::u32string const& text) {
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    while (begin != end && is_blank(*begin)) ++begin;
    while (end != begin && is_blank(end[-1])) --end;
    return u32substring(begin, end);
}

// The region shrunk to the first place its text holds the name; the whole
// region when the name is not there (a transformation that rewrote it).
SelectionRegion narrowed(SelectionRegion const& region, std::u32string const& original, u32substring name) {
    std::u32string::size_type const k = original.find(name.begin, 0, name.length());
    if (k == std::u32string::npos) return region;
    int64_t const a = region.begin() + static_cast<int64_t>(k);
    return SelectionRegion(a, a + static_cast<int64_t>(name.length()));
}

void set_kind(symbol_region* symbol, ScopeName const* scope, symbol_kind kind) {
    symbol->kind = kind;
    symbol->letter = static_cast<uint8_t>(symbol_letter_for_scope(scope->text(), kind));
}

// Appends a symbol for each candidate of the list whose transformed text is
// not empty: named, narrowed, with its syntax and type; `classify` gives
// the kind and letter. The index's names lose their blanks, the list's
// keep them.
template <class Classify>
void add_named_symbols(TextBuffer& buffer, SymbolSettings& settings, symbol_list list, Classify classify,
                       std::vector<symbol_region>* out) {
    std::vector<scoped_region> candidates;
    buffer.find_scope_regions(settings.shown(list), settings.hidden(list), &candidates, settings.verdicts(list));
    for (scoped_region const& candidate : candidates) {
        std::u32string const original = buffer.storage().substr(candidate.region);
        std::u32string const name = settings.transform(list, candidate.scope, original);
        if (name.empty()) continue;
        u32substring const bare = trimmed(name);
        symbol_region symbol;
        symbol.name = convert_utf32_to_utf8(list == symbol_list::symbols ? u32substring(name) : bare);
        symbol.region = narrowed(candidate.region, original, bare);
        symbol.syntax = settings.syntax_name(candidate.scope);
        classify(candidate, &symbol);
        symbol.type = list == symbol_list::references ? symbol_type::reference : symbol_type::definition;
        out->push_back(std::move(symbol));
    }
}

}  // namespace

std::vector<symbol_region> TextBuffer::symbol_regions(SymbolSettings& settings) {
    std::vector<symbol_region> symbols;
    // The first run of the stretch that names a kind gives it and, from its
    // own scope, the letter.
    auto first_kind = [this](scoped_region const& candidate, symbol_region* symbol) {
        for (scoped_region const& token : extract_tokens_with_scopes(candidate.region)) {
            symbol_kind const kind = symbol_kind_for_scope(token.scope->text());
            if (kind == symbol_kind::ambiguous) continue;
            set_kind(symbol, token.scope, kind);
            return;
        }
    };
    add_named_symbols(*this, settings, symbol_list::symbols, first_kind, &symbols);
    return symbols;
}

void TextBuffer::indexed_symbols(SymbolSettings& settings, uint8_t which, std::vector<symbol_region>* out) {
    auto own_kind = [&settings](scoped_region const& candidate, symbol_region* symbol) {
        std::tie(symbol->kind, symbol->letter) = settings.kind_and_letter(candidate.scope);
    };
    if (which == 1 || which == 255) add_named_symbols(*this, settings, symbol_list::definitions, own_kind, out);
    if (which == 2 || which == 255) add_named_symbols(*this, settings, symbol_list::references, own_kind, out);
}
