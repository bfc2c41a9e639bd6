#pragma once
// Capture references in scope names, as TextMate grammars write them:
// "keyword.control.$1.makefile" takes the text of group 1 of the match,
// "${2:/downcase}" and "${2:/upcase}" that text in lower or upper case.
// Group 0 is the whole match; leading dots of the text are dropped; a
// reference to a group that did not take part stays as written.

#include <string>
#include <vector>

#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/uregex/engine/interface/regex_set_program.h"

// The path with its references replaced, interned in `table`; the path
// itself when it has none (null stays null).
ScopeName const* resolve_capture_references(ScopeName const* path, char32_t const* match_start,
                                            char32_t const* match_end,
                                            std::vector<regex_span<char32_t>> const& captures, ScopeNameTable& table,
                                            std::string& scratch);

// Whether the path holds a "$", which may start a reference (null: no).
bool has_capture_references(ScopeName const* path);
