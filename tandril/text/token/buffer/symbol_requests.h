#pragma once
// A buffer's symbols as its users ask for them: the whole extraction in one
// call, and the plug-in requests about a view's symbols, each given the
// buffer of the view asked about, or null when that view is gone (which
// answers with nothing).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/token/buffer/symbol_region.h"

class MetaInfoStore;
class SyntaxCatalogue;
class TextBuffer;

// Settings made for the one call: the symbol list.
std::vector<symbol_region> symbol_regions_for_buffer(TextBuffer& buffer, MetaInfoStore const& store,
                                                     SyntaxCatalogue& catalogue);

using named_region = std::pair<SelectionRegion, std::string>;

std::vector<symbol_region> api_view_symbol_regions(TextBuffer* buffer, MetaInfoStore const& store,
                                                   SyntaxCatalogue& catalogue);
// The symbol list as (region, name) pairs.
std::vector<named_region> api_view_symbols(TextBuffer* buffer, MetaInfoStore const& store,
                                           SyntaxCatalogue& catalogue);
// type: 0 both, 1 definitions, 2 references; 3 and above answer nothing.
std::vector<symbol_region> api_view_indexed_symbol_regions(TextBuffer* buffer, MetaInfoStore const& store,
                                                           SyntaxCatalogue& catalogue, uint32_t type);
// The indexed definitions, and the indexed references, as (region, name)
// pairs.
std::vector<named_region> api_view_indexed_symbols(TextBuffer* buffer, MetaInfoStore const& store,
                                                   SyntaxCatalogue& catalogue);
std::vector<named_region> api_view_indexed_references(TextBuffer* buffer, MetaInfoStore const& store,
                                                      SyntaxCatalogue& catalogue);
