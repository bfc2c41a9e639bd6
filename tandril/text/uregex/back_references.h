#pragma once
// Finding back references (a backslash and digits) in a UTF-8 pattern. A
// backslash is itself escaped when an odd run of backslashes precedes it.

#include <vector>

#include "core/substring.h"

// Whether an unescaped backslash is directly followed by a digit, \0 too.
bool has_back_reference(substring pattern);

// Appends, in text order, the span of every unescaped backslash and the run
// of digits after it.
void find_back_references(substring pattern, std::vector<substring>* spans);
