#pragma once
// A small lexer for tests of code that drives lex_line (the token storage's
// lexing and re-lexing). Its toy grammar has three contexts:
//   main     words, blanks and single punctuation characters;
//   comment  from "/*" to the next "*/", across lines;
//   string   from '"' to the next unescaped '"'; a backslash escapes the
//            next character, so a backslash before the line break carries
//            the string into the next line; an unescaped line break ends it.
// The context after a line is the one its last character leaves, so edits
// that open or close a comment change the contexts of later lines and
// re-lexing has something to converge on.
//
// Header-only, so that any test program can include it by path:
//     CompiledSyntax syntax("Packages/Toy/Toy.corvane-syntax");
//     test_lexer::toy_lexer toy(&syntax);   // installs itself
//     lex_line(..., syntax.main_context, ...);

#include <cstdint>
#include <vector>

#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/lexer/syntax_lexer.h"

namespace test_lexer {

class toy_lexer : public syntax_lexer {
public:
    // Becomes the syntax's rules and main context; the syntax must outlive
    // it, and forget it when it goes.
    explicit toy_lexer(CompiledSyntax* syntax) {
        ScopeNameTable& names = syntax->scope_names;
        word_scope = names.intern("source.toy ");
        punctuation_scope = names.intern("source.toy punctuation ");
        comment_scope = names.intern("source.toy comment.block ");
        string_scope = names.intern("source.toy string.quoted ");
        main_state = state(syntax, nullptr, word_scope);
        comment_state = state(syntax, &main_state, comment_scope);
        string_state = state(syntax, &main_state, string_scope);
        syntax->lexer = this;
        syntax->main_context = &main_state;
    }
    toy_lexer(toy_lexer const&) = delete;
    toy_lexer& operator=(toy_lexer const&) = delete;

    lexer_context main_context() const { return &main_state; }
    lexer_context comment_context() const { return &comment_state; }
    lexer_context string_context() const { return &string_state; }

    // Lines lexed by the rules since the lexer was made.
    unsigned long lines_lexed = 0;

    ScopeName const* word_scope;
    ScopeName const* punctuation_scope;
    ScopeName const* comment_scope;
    ScopeName const* string_scope;

    lexer_context lex_line(lexer_scratch*, lexer_context context, char32_t const* line_begin,
                           char32_t const* line_end, std::vector<LexedToken>* tokens, int64_t line_position,
                           BranchState*, capture_request* capture) override {
        ++lines_lexed;
        unsigned long first = tokens->size();
        lexer_context current = context == &comment_state || context == &string_state ? context : &main_state;
        char32_t const* at = line_begin;
        auto emit = [&](char32_t const* end, ScopeName const* scope, lexer_context in) {
            capture_context(capture, line_position + (at - line_begin), line_position + (end - line_begin), in);
            while (at != end) {
                LexedToken token;
                token.characters = u32substring(at, at + split_token(u32substring(at, end)));
                token.scope = scope;
                tokens->push_back(token);
                at = token.characters.end;
            }
        };
        while (at != line_end) {
            if (current == &comment_state) {
                char32_t const* close = find_comment_end(at, line_end);
                emit(close ? close + 2 : line_end, comment_scope, current);
                if (close) current = &main_state;
            } else if (current == &string_state) {
                // An unescaped line break ends the string before it.
                char32_t const* end = at;
                bool closed = false;
                while (end != line_end && !closed) {
                    if (*end == U'\\')
                        end += end + 1 != line_end ? 2 : 1;
                    else if (*end == U'\n')
                        closed = true;
                    else
                        closed = *end++ == U'"';
                }
                emit(end, string_scope, current);
                if (closed) current = &main_state;
            } else if (*at == U'/' && at + 1 != line_end && at[1] == U'*') {
                current = &comment_state;
                emit(at + 2, comment_scope, current);
            } else if (*at == U'"') {
                current = &string_state;
                emit(at + 1, string_scope, current);
            } else {
                char32_t const* end = at + 1;
                ScopeName const* scope = punctuation_scope;
                if (is_word(*at) || is_blank(*at)) {
                    bool word = is_word(*at);
                    while (end != line_end && (word ? is_word(*end) : is_blank(*end))) ++end;
                    scope = word_scope;
                }
                emit(end, scope, current);
            }
        }
        if (first < tokens->size()) {
            (*tokens)[first].context = context;
            (*tokens)[first].resume_barrier = 1;
        }
        return current;
    }

private:
    static LexerState state(CompiledSyntax* syntax, LexerState const* parent, ScopeName const* scope) {
        LexerState s;
        s.syntax = syntax;
        s.parent = parent;
        s.scope = s.content_scope = scope;
        s.depth = parent ? parent->depth + 1 : 0;
        return s;
    }

    static bool is_word(char32_t c) {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
               c >= 0x80;
    }
    static bool is_blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n'; }

    static char32_t const* find_comment_end(char32_t const* at, char32_t const* end) {
        for (; at + 1 < end; ++at)
            if (at[0] == U'*' && at[1] == U'/') return at;
        return nullptr;
    }

    LexerState main_state;
    LexerState comment_state;
    LexerState string_state;
};

}  // namespace test_lexer
