#pragma once
// LinkedContext and LinkedPattern: the contexts of a resolved syntax as the
// syntax compiler hands them to pattern compilation. Texts are pooled
// NUL-terminated copies ("" when absent) and targets are plain pointers, so
// nothing downstream needs the compiler's tables. A linker may leave a
// context's patterns to be linked when the context is first built.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "tandril/text/lexer/cstring_pool.h"
#include "tandril/text/lexer/regex_program_ahead.h"
#include "tandril/text/lexer/syntax_definition.h"  // PatternAction
#include "tandril/text/lexer/source_location.h"

struct LinkedContext;
struct pattern_outline;

// Links the patterns of the contexts it made; the load reads their outlines
// before that.
class pattern_linker : public ref_counted {
public:
    // The outline of each of the context's patterns, in order, into `out`.
    virtual void outline(LinkedContext const& context, std::vector<pattern_outline>* out) const = 0;
    // Fills the context's patterns; called once, by link_patterns.
    virtual void link(LinkedContext* context) = 0;
};

struct LinkedPattern {
    PatternAction action = action_none;
    std::vector<LinkedContext*> targets;
    char const* match = "";
    char const* scope = "";
    std::vector<char const*> captures;  // scope of group 1 first
    // An embed of another syntax file's context, loaded when the lexer first
    // enters it; targets stay empty then.
    char const* embed_reference = "";
    char const* embed_scope = "";
    char const* escape = "";
    std::vector<char const*> escape_captures;
    uint32_t branch_point = 0;  // branch and fail only
    int32_t pop = 0;
};

struct LinkedContext {
    char const* name = "";
    char const* file = "";
    source_location location;
    std::vector<LinkedPattern> patterns;
    char const* meta_scope = "";
    char const* meta_content_scope = "";
    // The scope of the syntax being compiled, the same for every context of
    // one compile.
    char const* syntax_scope = "";
    int32_t clear_scopes = 0;  // -1: all
    uint8_t version = 1;
    uint8_t has_entry_scope = 0;
    // The linker that links the patterns later, which keeps their texts.
    SP<pattern_linker> linker;
    bool patterns_pending = false;
    // The own-engine program of the patterns as the root's build lists
    // them, started by the linker on the task pool; null when not started.
    SP<regex_program_ahead> root_program;
};

// A record with the given texts, which must outlive it (pooled or static),
// no patterns, version 1 and no entry scope; the caller sets the name and
// the rest.
LinkedContext* init_linked_context(char const* file, source_location location, char const* meta_scope,
                                   char const* meta_content_scope, char const* syntax_scope, int32_t clear_scopes);

// Links the context's patterns unless they are linked. Links of one linker
// run one at a time: builds hold their syntax's build mutex.
void link_patterns(LinkedContext* context);

// Deletes every record of the list and clears the arena of their texts.
void free_linked_contexts(std::vector<LinkedContext*>& contexts, memory_arena& arena);
