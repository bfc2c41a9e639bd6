#pragma once
// Inserting a snippet body at every selection region of a view, as one
// undo step "Insert Snippet": the body is expanded with each region's
// variables, replaces the region (and what is erased in front of it), takes
// the buffer's tab translation and the line's indentation, and its fields
// become the view's snippet fields, the first one selected. A snippet
// inserted inside a field of another one takes that field's place in the
// outer sequence.

#include <cstdint>
#include <string_view>

#include "core/snippet_body.h"
#include "core/u32substring.h"

class MetaInfoStore;
class TextBufferView;

// Erases `erase_count` characters in front of every region, never reaching
// before the text or into what was inserted at an earlier region. Nothing
// happens on a read-only or loading buffer or for a body that does not
// tokenise. `meta` may be null.
void expand_snippet(TextBufferView& view, int64_t erase_count, std::u32string_view body,
                    snippet_variables const& variables, MetaInfoStore const* meta);

// The same for a snippet chosen by its tab trigger: the trigger is erased
// only in front of the regions where it was typed, so the other carets
// lose nothing of their text.
void expand_snippet_after_trigger(TextBufferView& view, u32substring trigger, std::u32string_view body,
                                  snippet_variables const& variables, MetaInfoStore const* meta);
