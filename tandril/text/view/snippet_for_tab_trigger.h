#pragma once
// The snippet whose tab trigger ends at the carets. Each empty region looks
// at most 64 characters back on its own line; the longest trigger that ends
// there wins, provided it starts the text, starts with a separator or
// follows one. Carets that find nothing are passed over, but two carets
// that find different snippets give none.

#include <vector>

#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/view/snippet.h"

class SnippetManager;
class TextBufferView;

// What the lookup needs of one selection region.
struct tab_trigger_caret {
    bool empty = true;           // a non-empty region is passed over
    u32substring line_before;    // from the start of the caret's line to the caret
    substring scope;             // the scope name at the caret
};

constexpr unsigned long tab_trigger_window = 64;

// Null when none is found. Otherwise *ambiguous (when given) tells whether
// another applicable snippet has the identical trigger; "has_snippet" is
// true only when it does not.
Snippet const* snippet_for_tab_trigger(std::vector<tab_trigger_caret> const& carets, u32substring word_separators,
                                       SnippetManager const& manager, bool* ambiguous);

// The same for the view's selection, with the buffer's word separators and
// the scope at each caret.
Snippet const* snippet_for_tab_trigger(TextBufferView& view, SnippetManager const& manager, bool* ambiguous);
