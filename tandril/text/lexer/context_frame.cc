/*
 * Describes a lexer context for a debugging backtrace, going from the most exact source to the
 * least. A context compiled from a file is looked up by index in the syntax's tables; otherwise
 * the syntax's own lexer may describe it; what is left gets a fixed or depth-based name. Nothing
 * here changes the syntax or the context.
 */
#include "tandril/text/lexer/context_frame.h"

#include <algorithm>

#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/syntax_lexer.h"

namespace {

// A compiled context: its reference name and where its file defined it.
context_stack_frame compiled_context_frame(CompiledSyntax const& syntax, int32_t index) {
    context_stack_frame frame;
    // These defaults stand when a table has no entry for the index.
    frame.context_name = "anonymous context " + std::to_string(index);
    frame.source_file = "unknown file";
    for (auto const& [name, at] : syntax.context_index)
        if (at == index) {
            frame.context_name = name;
            break;
        }
    for (auto const& [file, sources] : syntax.context_sources) {
        // The search needs each file's sources sorted by index. It lands on the first entry not
        // below the wanted one, so the index is compared again: 5 looked up among 3 and 7 lands on
        // 7 and is passed over.
        auto found = std::lower_bound(sources.begin(), sources.end(), index,
                                      [](auto const& source, int32_t wanted) { return source.first < wanted; });
        if (found == sources.end() || found->first != index) continue;
        frame.source_file = file;
        frame.location = found->second;
        break;
    }
    return frame;
}

}  // namespace

context_stack_frame context_frame(lexer_context context) {
    context_stack_frame frame;
    CompiledSyntax const* syntax = context ? context->syntax : nullptr;
    if (syntax && context->context) return compiled_context_frame(*syntax, context->context->index);
    if (syntax && syntax->lexer && syntax->lexer->describe(context, &frame)) return frame;
    if (syntax && context == syntax->main_context) {
        frame.context_name = "main";
        frame.source_file = syntax->path;
        return frame;
    }
    // The root of plain text, which no syntax file holds.
    if (context && !syntax && !context->parent) {
        // A context without a syntax counts as the root only when it has no parent; one with a
        // parent falls through to the depth-based name.
        frame.context_name = "main";
        frame.source_file = "unknown file";
        return frame;
    }
    frame.context_name = "anonymous context " + std::to_string(context ? context->depth : 0);
    frame.source_file = "unknown file";
    return frame;
}
