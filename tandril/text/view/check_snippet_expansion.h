#pragma once
// The invariants of a snippet expansion, for tests and fuzz targets.

#include <string>

#include "tandril/text/view/snippet_expansion.h"

// Empty when every position lies within the text, every pair names two
// positions in order, and there is a field for the final caret; otherwise
// a description of the first violation.
std::string check_snippet_expansion(snippet_expansion const& expansion);
