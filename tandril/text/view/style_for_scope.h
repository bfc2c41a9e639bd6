#pragma once
// The colour scheme's style for a scope text, as the view's buffer's syntax
// names it. Region sets and gutter icons are coloured this way.

#include <string>

#include "core/substring.h"
#include "tandril/text/syntax/style.h"

class TextBufferView;

// Under the syntax's lock (the syntax is loaded first when needed) the text
// is interned among the syntax's scope names; the view's scheme answers.
// `source`, when given, gets the scheme's source text of the rule that gave
// the foreground, or null.
Style style_for_scope(TextBufferView const& view, substring scope, std::string const** source = nullptr);
