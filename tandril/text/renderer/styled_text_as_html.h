#pragma once
// Regions of a view's text as HTML in the view's colour scheme: a span for
// each token whose colour, background, underline or font style differs from
// the scheme's defaults, "<br>" for line feeds, optionally wrapped in a div
// that carries the view's font and colours. "copy_as_html" and the plug-ins'
// export use it. Main thread.

#include <cstdint>

#include "core/string_buffer.h"
#include "core/substring.h"
#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;

// Appends to `out` the regions in the given order, each cut at its ends,
// with nothing between them; `flags` are the html_flag bits (enclosing
// tags, minihtml, no font size, no font family). Returns what it wrote,
// valid until `out` changes.
substring styled_text_as_html(TextBufferView& view, SelectionSet const& regions, uint32_t flags,
                              string_buffer* out);
