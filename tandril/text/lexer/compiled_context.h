#pragma once
// CompiledContext and CompiledPattern: the run-time form of a syntax's
// contexts, built from LinkedContext records by compile_syntax_patterns and
// run by the pattern lexer. Every scope pointer points into the owning
// syntax's scope table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tandril/text/lexer/pattern_regex_set.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/syntax_definition.h"  // PatternAction

class CompiledSyntax;
struct CompiledContext;
struct context_build_source;

// Clear counts: how many innermost scopes of a state's scope a match drops;
// this one drops them all.
constexpr int32_t clear_all_scopes = -1;

struct EmbedAction {
    // The embedded context as written, loaded when first entered; empty when
    // the target is one of the syntax's own contexts.
    std::string target_reference;
    // The escape's regex text in the syntax's lex-time texts.
    int32_t escape_id = -1;
    ScopeName const* escape_scope = nullptr;
    ScopeName const* embed_scope = nullptr;
    // Scopes of the escape's groups, group 1 first.
    std::vector<ScopeName const*> escape_captures;
};

struct CompiledPattern {
    PatternAction action = action_none;
    // Given to the whole match, with what the contexts entered add.
    ScopeName const* scope = nullptr;
    // Scopes of groups 1 and up (null for a group without one), and the
    // scope texts they were made from, for patterns whose scope changes
    // while lexing (branch alternatives, embeds bound late).
    std::vector<ScopeName const*> captures;
    std::vector<std::string> capture_texts;
    std::string scope_text;
    // Pushed or set in order, the embedded context, or a branch's
    // alternatives.
    std::vector<CompiledContext*> contexts;
    int32_t pop_count = 0;
    std::shared_ptr<EmbedAction const> embed;
    uint32_t branch_id = 0;
    // An embed kept by reference name, once bound while lexing: its scopes
    // as they were before, which binding starts from and the cache keeps.
    bool bound_late = false;
    ScopeName const* unbound_scope = nullptr;
    int32_t unbound_clear = 0;
    std::vector<ScopeName const*> unbound_captures;
    // Scopes of the state the match drops first (clear_all_scopes: all);
    // for a branch or an unbound embed, the scopes an entered context's meta
    // scope goes after.
    int32_t scope_clear = 0;
};

struct pop_pattern {
    int32_t pattern;
    int32_t count;
};

struct CompiledContext {
    CompiledSyntax* syntax = nullptr;
    PatternRegexSet regexes;
    // The meta scope and meta content scope, what text inside adds.
    ScopeName const* inner_scope = nullptr;
    ScopeName const* meta_scope = nullptr;
    int32_t index = -1;
    std::vector<CompiledPattern> patterns;
    std::vector<pop_pattern> pops;
    int32_t clear_scopes = 0;
    // Some pop pattern refers to a group of the match that pushed the
    // context: it keeps its texts and gets a program only when specialised.
    bool has_back_references = false;
    bool is_specialised = false;
    uint8_t version = 1;
    // \G holds only where the match that entered the context ended, until
    // the search moves on (TextMate grammars are written for that), not at
    // every search start.
    bool anchor_at_entry = false;
    bool has_entry_scope = false;
    ScopeName const* entry_scope = nullptr;
    // The regex texts of the patterns, in order.
    regex_list regex_texts;
    // Until built (build_compiled_context), the patterns, pops, regex list
    // and set are empty and this names the records they are built from,
    // the context being the linked_index-th of them.
    std::atomic<context_build_source*> build_source{nullptr};
    int32_t linked_index = -1;
};
