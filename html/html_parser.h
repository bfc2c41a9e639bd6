#pragma once
// The strict HTML parser: one pass over UTF-8 bytes into a document's tree.
// No comments, no raw text but `style`, no implied end tags, no recovery:
// the first error is logged and ends the building, and the document keeps
// what was built before it. Nesting below the root stops at 511 levels.

#include "core/substring.h"

namespace minihtml {

class document;

// `doc` must be fresh. The tree views `text`, which must outlive it.
void parse_html(substring text, document* doc);
// The tree HTML parsing gives a text without markup: one text node in an
// implied html and body; an empty html for a text of whitespace only.
void parse_plain_text(substring text, document* doc);

}  // namespace minihtml
