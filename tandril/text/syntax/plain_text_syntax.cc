/*
 * Builds a syntax by hand: one interned scope, one empty context, and a root lexer state that
 * points at both.
 */
#include "tandril/text/syntax/plain_text_syntax.h"

#include <string>

#include "tandril/text/lexer/lexer_state.h"

std::unique_ptr<CompiledSyntax> make_plain_text_syntax() {
    auto syntax = std::make_unique<CompiledSyntax>(plain_text_syntax_path);
    // The trailing blank is part of the scope text, as in every scope path.
    ScopeName const* scope = syntax->scope_names.intern(substring("text.plain "));
    int32_t const main = syntax->add_empty_context(std::string(plain_text_syntax_path) + "#", "main", scope);
    syntax->last_own_context = main;
    syntax->root_state = std::make_unique<LexerState>();
    LexerState& root = *syntax->root_state;
    root.syntax = syntax.get();
    root.context = syntax->contexts[static_cast<size_t>(main)].get();
    root.scope = root.content_scope = scope;
    // The root state is owned by the syntax and points back at it, so these pointers hold for as
    // long as the syntax lives, even when the unique_ptr is moved.
    syntax->main_context = &root;
    return syntax;
}
