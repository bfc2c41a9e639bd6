#pragma once
// The invariants of the completion list's ranking: the ranked slots in
// order without non-matches, the rows a subsequence of them without weak
// matches and with at most eight words.

#include <string>

class auto_complete_source;

// The first broken invariant, or empty.
std::string check_auto_complete_source(auto_complete_source const& source);
