#pragma once
// Tab stops and the width of a line's leading blanks, as text layout and the
// text renderer both measure them.

#include "core/u32substring.h"

class UnicodeFont;

// The width of a tab that starts at line x `x`: up to the next stop. A tab
// within 0.001 of a stop goes on to the one after it.
float tab_advance(double x, double tab_width);

// The width of the tabs and spaces that begin `text`, laid out from line x
// `x`; stops at the first other character.
double leading_whitespace_width(u32substring text, double x, UnicodeFont& font, double tab_width);
