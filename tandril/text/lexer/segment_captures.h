#pragma once
// Cutting a match into segments by its captures: text inside a group with a
// scope gets the scopes of every group open over it, outermost first, the
// rest the pattern's, as the grammars are written for. Groups nest up to 32
// deep.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/uregex/engine/interface/regex_set_program.h"

struct lex_segment {
    char32_t const* begin;
    char32_t const* end;
    ScopeName const* scope;  // null: the state's own scope
    int32_t clear;           // innermost scopes dropped first, -1 all
};

// Groups of a version 2 file are taken by start (ties by number), of
// version 1 by number. Each capture scope is the pattern's scope followed by
// the group's own; a group inside another gets the outer one's path followed
// by its own part, interned in `table`.
void segment_captures(int version, ScopeName const* pattern_scope, std::vector<ScopeName const*> const& capture_scopes,
                      char32_t const* start, char32_t const* end, std::vector<regex_span<char32_t>> const& captures,
                      int32_t clear, ScopeNameTable& table, std::string& scratch, std::vector<lex_segment>* segments);
