#pragma once
// The YAML parser (libfyaml 0.7.12) recycles a simple key twice, and then
// crashes, when it refuses a tab in this spot: a value indicator ":" in
// block context, after a simple key on the same line, while an explicit
// key "?" is still open, followed by blanks holding a tab and then a block
// indicator ("?", ":", "|", ">", "-" or a NUL byte). The parse reader
// refuses such text itself before the parser sees it.

#include "core/substring.h"

// The tab to refuse, or null. Valid UTF-8 is expected. The search errs on
// the safe side: it takes every "?" that could be an explicit key for one
// (one opening a line or following "- ", "? " or ": " there, whatever the
// line is inside), and every ":" and tab in such a spot for the parser's
// (in comments and scalars too), and closes a key only where the parser
// surely closes it: at a later line whose first token is a simple key or a
// ":" no further right than the "?", while no line between began at or
// left of the "?" with anything else.
char const* find_tab_the_parser_cannot_refuse(substring text);
