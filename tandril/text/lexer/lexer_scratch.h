#pragma once
// lexer_scratch: the match scratch one lexing caller keeps and hands, unchanged,
// to every lex_line call, so that lexing does not allocate per line. A file
// reader thread makes one when it starts; an edit makes one for its lexing.
// Only one lexing runs with a scratch at a time.

#include "tandril/text/uregex/engine/machine/regex_match_state.h"

// Match region holder of the second regular-expression engine: where the
// last search started and the engine's region. Empty until that engine is
// used.
struct onig_match {
    onig_match() = default;
    onig_match(onig_match const&) = delete;
    onig_match& operator=(onig_match const&) = delete;

    char32_t const* text_start = nullptr;
};

struct lexer_scratch {
    RegexMatchState regex_state;
    onig_match onig_region;
};
