#pragma once
// Cutting text into tokens without running a syntax's rules. Every token
// lexed by any means is cut by the same rule, so token boundaries do not
// depend on how a line was lexed:
//   - a token holds at most 255 characters;
//   - a line break, a run of spaces and a run of tabs are tokens of their own;
//   - otherwise a token runs on up to a tab or a line break, past a run of
//     spaces that follows it (the spaces join it), or up to one of
//     ( ) / < > [ ] that stands between two word characters; such a
//     character before a word character is a token of its own.
// Word characters are ASCII letters and digits and everything at or above
// U+0080.

#include <vector>

#include "core/u32substring.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_context.h"

constexpr unsigned long max_token_length = 255;

// Length of the first token of a non-empty text; 0 for an empty one.
unsigned long split_token(u32substring text);

// Whether the whole text is one token by the rule above.
bool is_plain_token(u32substring text);

// Appends tokens for the text with the context's scope and provisional byte.
// The first token stores the context, without the resume barrier: re-lexing
// may stop there.
void plain_tokenise(u32substring text, lexer_context context, std::vector<LexedToken>* tokens);

// The same, but no token stores the context.
void plain_tokenise_without_context(u32substring text, lexer_context context, std::vector<LexedToken>* tokens);

// Tokens for the rest of a text that lexing gave up on (after a failed
// restart): the first token stores the context, and it and the first token
// of every later line carry the resume barrier, since no context stored
// there can be trusted for convergence.
void plain_tokenise_rest_of_lines(u32substring text, lexer_context context, std::vector<LexedToken>* tokens);
