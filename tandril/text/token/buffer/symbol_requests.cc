/*
 * Turns symbol requests into calls on the buffer, along two paths. The symbol list goes through
 * symbol_regions_for_buffer, while requests for definitions and references go through indexed with
 * a byte that selects the types wanted. Both paths build a SymbolSettings that lives only for the
 * call, so no settings are kept here between requests. Requests that answer with pairs pass their
 * result through named_regions.
 */
#include "tandril/text/token/buffer/symbol_requests.h"

#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

std::vector<named_region> named_regions(std::vector<symbol_region> const& symbols) {
    std::vector<named_region> pairs;
    pairs.reserve(symbols.size());
    // The order of the symbols is kept, and symbols that share a name or a region stay separate
    // pairs.
    for (symbol_region const& symbol : symbols) pairs.emplace_back(symbol.region, symbol.name);
    return pairs;
}

std::vector<symbol_region> indexed(TextBuffer* buffer, MetaInfoStore const& store, SyntaxCatalogue& catalogue,
                                   uint8_t which) {
    std::vector<symbol_region> symbols;
    if (!buffer) return symbols;
    SymbolSettings settings(store, catalogue);
    buffer->indexed_symbols(settings, which, &symbols);
    return symbols;
}

}  // namespace

std::vector<symbol_region> symbol_regions_for_buffer(TextBuffer& buffer, MetaInfoStore const& store,
                                                     SyntaxCatalogue& catalogue) {
    SymbolSettings settings(store, catalogue);
    return buffer.symbol_regions(settings);
}

std::vector<symbol_region> api_view_symbol_regions(TextBuffer* buffer, MetaInfoStore const& store,
                                                   SyntaxCatalogue& catalogue) {
    // The test has to come before the call, which takes the buffer by reference.
    if (!buffer) return {};
    return symbol_regions_for_buffer(*buffer, store, catalogue);
}

std::vector<named_region> api_view_symbols(TextBuffer* buffer, MetaInfoStore const& store,
                                           SyntaxCatalogue& catalogue) {
    return named_regions(api_view_symbol_regions(buffer, store, catalogue));
}

std::vector<symbol_region> api_view_indexed_symbol_regions(TextBuffer* buffer, MetaInfoStore const& store,
                                                           SyntaxCatalogue& catalogue, uint32_t type) {
    // Tested before the narrowing below: 257 cast to a byte would be 1 and answer with
    // definitions. Type 0 becomes 255, which has the bits of both definition (1) and reference (2)
    // set.
    if (type >= 3) return {};
    return indexed(buffer, store, catalogue, type == 0 ? 255 : static_cast<uint8_t>(type));
}

std::vector<named_region> api_view_indexed_symbols(TextBuffer* buffer, MetaInfoStore const& store,
                                                   SyntaxCatalogue& catalogue) {
    return named_regions(indexed(buffer, store, catalogue, 1));
}

std::vector<named_region> api_view_indexed_references(TextBuffer* buffer, MetaInfoStore const& store,
                                                      SyntaxCatalogue& catalogue) {
    return named_regions(indexed(buffer, store, catalogue, 2));
}
