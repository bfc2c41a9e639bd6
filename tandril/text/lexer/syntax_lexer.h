#pragma once
// syntax_lexer: the rules a compiled syntax lexes with. lex_line finds the
// syntax through the start context and hands the line to its rules; a
// syntax without rules (plain text, or one whose definition did not
// compile) has none.

#include <cstdint>
#include <vector>

#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/lexed_token.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/lexer_scratch.h"

struct capture_request;
struct context_stack_frame;

class syntax_lexer {
public:
    virtual ~syntax_lexer() = default;

    // lex_line for a line within the length limit, with the same contract.
    virtual lexer_context lex_line(lexer_scratch* scratch, lexer_context context, char32_t const* line_begin,
                                   char32_t const* line_end, std::vector<LexedToken>* tokens,
                                   int64_t line_position, BranchState* branch_state,
                                   capture_request* capture) = 0;

    // Fills in the name and source of one of the rules' contexts; false
    // when the rules keep none (context_frame then names it).
    virtual bool describe(lexer_context, context_stack_frame*) const { return false; }
};
