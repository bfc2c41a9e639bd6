#pragma once
// The ASCII text that every match of a search's expression holds, so that a
// file whose bytes lack it cannot match once decoded and is not decoded at
// all. No decoder turns other bytes into ASCII characters other than "?"
// (an undecodable byte), and line breaks are rewritten, so those are never
// part of it. UTF-16 files hold ASCII as two bytes and are always decoded.

#include <cstddef>
#include <string>

struct required_literal {
    // Empty when nothing is known to be in every match.
    std::string text;
    // Compare ASCII letters without case.
    bool ignore_case = false;

    bool empty() const { return text.empty(); }
    // Whether the bytes hold the text.
    bool found_in(char const* bytes, size_t size) const;
};

// For the pattern as the user typed it and the search's options. A literal
// pattern gives itself; an expression the longest run of plain characters
// outside groups, classes and repeats, when it has no alternative at its top
// level and sets no inline options. Without case, a run holds no "k" or "s",
// which match letters beyond ASCII under Unicode's case folding.
required_literal find_required_literal(std::u32string const& pattern, bool regex, bool case_sensitive);
