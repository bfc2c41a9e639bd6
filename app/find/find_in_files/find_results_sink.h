#pragma once
// Appending the Find Results text to its view: one piece at a time at the
// end of the buffer, with its match regions as the view's match
// highlights, leaving no undo step, the caret and the viewport following
// the output. A piece of a search that no longer owns the view (its
// "output_tag" was raised by a newer one) is dropped. Main thread.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "file_search/textual_results_handler.h"

class TextBufferView;

// A sink writing into `view`, which it keeps alive.
find_results_sink make_find_results_sink(SP<TextBufferView> view);

// The same for one piece.
void append_find_results(TextBufferView& view, std::u32string const& piece,
                         std::vector<SelectionRegion> const& regions, search_spec const& spec);
