#pragma once
// The pattern without its (?#...) comments, which match nothing: the regex
// library's parser loops forever on a comment right after a possessive
// repeat ("a++(?#x)b"). Escapes, \Q...\E runs and bracket classes are
// copied as they are; an unclosed comment is kept for the library to report.

#include <string>

#include "core/u32substring.h"

std::u32string without_regex_comments(u32substring pattern);
