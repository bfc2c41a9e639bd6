#include "tandril/text/lexer/context_frame.h"

#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/syntax_lexer.h"

context_stack_frame context_frame(lexer_context context) {
    context_stack_frame frame;
    CompiledSyntax const* syntax = context ? context->syntax : nullptr;
    if (syntax && syntax->lexer && syntax->lexer->describe(context, &frame)) return frame;
    if (syntax && context == syntax->main_context) {
        frame.context_name = "main";
        frame.source_file = syntax->path;
        return frame;
    }
    // The root of plain text, which no syntax file holds.
    if (context && !syntax && !context->parent) {
        frame.context_name = "main";
        frame.source_file = "unknown file";
        return frame;
    }
    frame.context_name = "anonymous context " + std::to_string(context ? context->depth : 0);
    frame.source_file = "unknown file";
    return frame;
}
