#pragma once
// lexer_scratch: the match scratch one lexing caller keeps and hands, unchanged,
// to every lex_line call, so that lexing does not allocate per line. A file
// reader thread makes one when it starts; a buffer keeps one for all its edits.
// Only one lexing runs with a scratch at a time.

#include "tandril/text/lexer/onig_regex.h"
#include "tandril/text/uregex/engine/machine/regex_match_state.h"

struct lexer_scratch {
    RegexMatchState regex_state;
    onig_match onig_region;
};
