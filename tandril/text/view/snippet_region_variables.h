#pragma once
// The variables a snippet body sees where it is inserted: the caller's,
// overwritten by what the editor knows of the region (its text, line,
// column, word, file, tab settings and scope), overwritten in turn by the
// meta information's shell variables at the region's b end.

#include <set>
#include <string>

#include "core/snippet_body.h"
#include "tandril/text/token/selection/selection_region.h"

class MetaInfoStore;
class TextBufferView;

// `meta` may be null: then no shell variables. Only the names in `wanted`
// are worked out: a body inserted at many carets would otherwise pay for
// every variable at each.
snippet_variables snippet_region_variables(TextBufferView& view, SelectionRegion region,
                                           snippet_variables const& given, MetaInfoStore const* meta,
                                           std::set<std::u32string> const& wanted);
