#pragma once
// CompiledSyntax: the compiled form of one syntax definition, shared by every
// buffer that uses it (under its handle's mutex).

#include <string>

#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/syntax_lexer.h"

class CompiledSyntax {
public:
    explicit CompiledSyntax(std::string path) : path(std::move(path)) {}
    CompiledSyntax(CompiledSyntax const&) = delete;
    CompiledSyntax& operator=(CompiledSyntax const&) = delete;

    // The resource path the syntax was compiled from.
    std::string path;
    // Scope names of the syntax's tokens.
    ScopeNameTable scope_names;
    // Where lexing of a text starts, and what an empty text is in.
    lexer_context main_context = nullptr;
    // The rules lex_line runs for the syntax's contexts; null for a syntax
    // without rules, whose lines become plain tokens. Not owned.
    syntax_lexer* lexer = nullptr;
};
