#pragma once
// Filling a pattern's back-references with the texts a match captured, each
// made literal; a reference to group 0 or past the match's groups becomes
// nothing.

#include <string>
#include <vector>

#include "tandril/text/uregex/engine/interface/regex_set_program.h"

std::string fill_back_references(std::string const& pattern, std::vector<regex_span<char32_t>> const& captures);
