#include "tandril/text/lexer/lex_line.h"

#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/syntax_lexer.h"

lexer_context lex_line(lexer_scratch* scratch, lexer_context context, char32_t const* line_begin,
                       char32_t const* line_end, std::vector<LexedToken>* tokens, int64_t line_position,
                       BranchState* branch_state, capture_request* capture) {
    u32substring line(line_begin, line_end);
    syntax_lexer* rules = context && context->syntax ? context->syntax->lexer : nullptr;
    if (rules && line.length() <= max_lexed_line_length)
        return rules->lex_line(scratch, context, line_begin, line_end, tokens, line_position, branch_state, capture);
    unsigned long first = tokens->size();
    plain_tokenise(line, context, tokens);
    // Without rules the line is lexed as well as it can be; a line too long
    // for the rules is not, so re-lexing must not trust the context there.
    if (!rules && first < tokens->size()) (*tokens)[first].resume_barrier = 1;
    capture_context(capture, line_position, line_position + static_cast<int64_t>(line.length()), context);
    return context;
}
