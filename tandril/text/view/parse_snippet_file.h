#pragma once
// Reads one snippet file: a ".tmSnippet" path (any letter case) as a
// property list, every other path as the XML form. A file that cannot be
// used is reported to the user and gives no record; a well-formed XML file
// without any element gives none silently.

#include "core/substring.h"
#include "tandril/text/view/snippet.h"

// `text` is the file's bytes; it is copied, so it need not be terminated.
snippet_ptr parse_snippet_xml(substring path, substring text);
