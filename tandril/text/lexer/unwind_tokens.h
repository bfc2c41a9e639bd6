#pragma once
// unwind_tokens: takes back lexed tokens so that lexing can start again at a
// restart position (after a branch failed) without lexing the whole text
// anew.

#include <cstdint>
#include <vector>

#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_context.h"

struct unwound_tokens {
    unsigned long tokens = 0;  // tokens removed, a cut token counting as one
    int64_t characters = 0;    // characters removed
    // The context stored with the token that started at the restart
    // position, null when it stored none; lexing resumes in it.
    lexer_context context = nullptr;
};

// `tokens` cover a text without gaps and end with the tokens of the line
// that starts at `line_position` (the line lexed last). Removes the text
// from `restart_position` on: tokens starting there or later go, and a
// token holding the position is cut short. A restart at or after the end of
// the tokens removes nothing.
unwound_tokens unwind_tokens(std::vector<LexedToken>* tokens, int64_t line_position, int64_t restart_position);
