#pragma once
// Reads a selection's text as one decimal floating-point number, the way
// the selection description sums selections. Independent of the C
// library's locale, so a desktop's decimal comma never changes the result.

#include <string>

#include "core/substring.h"

// Leading white space, an optional sign, digits with an optional fraction
// and exponent, and nothing after. False for anything else (hex, inf, nan).
bool read_selection_number(substring text, double* out);

// Six significant digits in general notation: 6.5, 1e+07.
std::string format_selection_sum(double sum);
