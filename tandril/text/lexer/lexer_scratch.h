#pragma once
// lexer_scratch: the match scratch one lexing caller keeps and hands, unchanged,
// to every lex_line call, so that lexing does not allocate per line. A file
// reader thread makes one when it starts; an edit makes one for its lexing.
// Only one lexing runs with a scratch at a time.

#include "tandril/text/lexer/onig_regex.h"

// Match scratch of the syntax engine's own regular expressions: buffers that
// runs grow and keep. Made empty; freed with everything it grew.
class RegexMatchState {
public:
    RegexMatchState() = default;
    RegexMatchState(RegexMatchState const&) = delete;
    RegexMatchState& operator=(RegexMatchState const&) = delete;
};

struct lexer_scratch {
    RegexMatchState regex_state;
    onig_match onig_region;
};
