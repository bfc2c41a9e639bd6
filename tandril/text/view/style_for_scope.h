#pragma once
// The colour scheme's style for a scope text, as the view's buffer's syntax
// names it. Region sets and gutter icons are coloured this way.

#include "core/substring.h"
#include "tandril/text/syntax/style.h"

class TextBufferView;

// Under the syntax's lock (the syntax is loaded first when needed) the text
// is interned among the syntax's scope names; the view's scheme answers.
Style style_for_scope(TextBufferView const& view, substring scope);
