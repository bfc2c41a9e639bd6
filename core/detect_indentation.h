#pragma once
// Guesses whether a text indents with tabs or spaces, and how many spaces make
// one level, from the steps between consecutive indented lines.

#include "core/substring.h"

// Returns false, writing neither output, when no line is indented with a tab
// or with at least two spaces. `prefer_tabs` and `preferred_width` may be
// null; a preference tips close counts its way. Without a preferred width and
// without any step of 2 to 8 spaces, the width is 4.
bool detect_indentation(substring text, bool* use_tabs, unsigned int* indent_width, bool const* prefer_tabs,
                        unsigned int const* preferred_width);
