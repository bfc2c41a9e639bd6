#pragma once
// The text paste_and_indent puts in: the pasted lines moved from their common
// indentation to the indentation at the target, their inner indentation kept.

#include <cstddef>
#include <string>
#include <vector>

// The pieces a pasted text is handled in: split at its newlines, so that a
// text ending in one gives an empty last piece.
std::vector<std::u32string> split_at_newlines(std::u32string const& text);

// The length of the longest run of leading spaces and tabs that every piece
// with anything but spaces and tabs starts with.
size_t common_indentation(std::vector<std::u32string> const& pieces);

// The pieces joined by newlines, each non-empty one as `before` followed by
// what is left of it after its first `common` characters. The first piece
// gets no `before` unless `first_gets_indent`: the target stands at a line
// start and `before` is the indentation the rules give that line, where
// otherwise the target follows indentation already there. Empty pieces stay
// empty, so a text ending in a newline still does.
std::u32string reindented_paste(std::vector<std::u32string> const& pieces, size_t common,
                                std::u32string const& before, bool first_gets_indent);
