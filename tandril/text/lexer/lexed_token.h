#pragma once
// LexedToken: one token as the lexer hands it out, before the token storage
// turns it into a run.

#include <cstdint>

#include "core/u32substring.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/scope_name.h"

struct LexedToken {
    u32substring characters;
    ScopeName const* scope = nullptr;
    // The context the token's line starts in, or null.
    lexer_context context = nullptr;
    // Non-zero when the token lies inside a branch the lexer may still undo.
    uint8_t provisional = 0;
    // Non-zero when re-lexing must never stop at this token.
    uint8_t resume_barrier = 0;
};
