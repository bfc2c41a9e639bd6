#pragma once
// Inserting the snippet of a resource path at every caret, nothing erased
// in front of them. An unknown path does nothing; a body that does not
// parse is reported as "Error parsing content for snippet " + the path +
// ": " + the reason, and inserts nothing.

#include "core/snippet_body.h"
#include "core/substring.h"

class MetaInfoStore;
class SnippetManager;
class TextBufferView;

void insert_named_snippet(TextBufferView& view, SnippetManager const& manager, substring path,
                          snippet_variables const& variables, MetaInfoStore const* meta);
