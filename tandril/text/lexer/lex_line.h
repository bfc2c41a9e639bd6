#pragma once
// lex_line: lexes one line of a text with the syntax of the context it
// starts in. The token storage calls it line by line, with the syntax
// handle's mutex held, passing each line's end state to the next line.
//
// The tokens appended cover the line in order; none is longer than 255
// characters and a line break is always a token of its own. The first token
// stores the start context; it carries the resume barrier when the line was
// lexed by the syntax's rules or the context has none, and not when the line
// was too long for the rules and came back as plain tokens (the token
// storage drops the barrier of lines without rules again). A token's provisional byte is set when it
// lies inside a branch that may still be undone. A line that fails a branch
// leaves the failure in the branch state for the caller to ask about.

#include <cstdint>
#include <vector>

#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/lexer_scratch.h"

// Lines longer than this get plain tokens and leave the context unchanged.
constexpr unsigned long max_lexed_line_length = 16384;

// Asks for the context in effect at a text position. When the position lies
// in the line being lexed, the lexer stores the context there (its stack is
// the list of contexts active at that point).
struct capture_request {
    int64_t position = -1;
    lexer_context context = nullptr;
};

// `line_begin`..`line_end` is the line with its line break, if it has one;
// `line_position` is the text position of `line_begin`. `capture` may be
// null. Returns the context after the line. A null context (no syntax) gives
// unscoped plain tokens and stays null.
lexer_context lex_line(lexer_scratch* scratch, lexer_context context, char32_t const* line_begin,
                       char32_t const* line_end, std::vector<LexedToken>* tokens, int64_t line_position,
                       BranchState* branch_state, capture_request* capture);

// Serves a capture request for text lexed in one context.
inline void capture_context(capture_request* capture, int64_t begin, int64_t end, lexer_context context) {
    if (capture && capture->position >= begin && capture->position < end) capture->context = context;
}
