#pragma once
// build_compiled_context: a context's patterns, their scopes, its pops and
// its regex list, made when the lexer first enters it. A load makes every
// context's own scopes and checks every regex; the rest waits, since lexing
// enters few of the contexts a syntax and what it embeds define. What a
// build reads is the load's linked records, which the syntax keeps; a
// record whose patterns wait for their linker is linked first.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/memory_arena.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/linked_context.h"

// The scope paths of captures, each join made once a file: an included
// pattern is copied into every context that includes it, and its texts,
// pooled by the linker, come back as the same pointers.
class capture_joins {
public:
    capture_joins(ScopeNameTable& table, std::string& scratch) : table(table), scratch(scratch) {}
    std::vector<ScopeName const*> paths(ScopeName const* base, std::vector<char const*> const& texts, size_t first);

private:
    struct key_hash {
        size_t operator()(std::pair<ScopeName const*, char const*> const& key) const {
            return std::hash<void const*>()(key.first) * 31 + std::hash<void const*>()(key.second);
        }
    };
    ScopeNameTable& table;
    std::string& scratch;
    std::unordered_map<std::pair<ScopeName const*, char const*>, ScopeName const*, key_hash> made;
};

// The linked records of one file's contexts and what building them needs;
// owned by the syntax, used under its build mutex.
struct context_build_source {
    context_build_source(ScopeNameTable& table) : joins(table, scratch) {}
    context_build_source(context_build_source const&) = delete;
    context_build_source& operator=(context_build_source const&) = delete;
    ~context_build_source() { free_linked_contexts(linked, arena); }

    std::vector<LinkedContext*> linked;
    memory_arena arena;
    std::unordered_map<LinkedContext const*, CompiledContext*> compiled;
    // Whether the file is the syntax's first, whose first context is the
    // root, and what its branch point ids are moved by.
    bool first_file = false;
    uint32_t branch_offset = 0;
    std::string scratch;
    capture_joins joins;
};

// Builds the context now unless it is built, and starts on the task pool
// the programs of the unbuilt contexts its patterns enter (see
// regex_program_ahead); any thread may call it, the context is not changed
// after.
void build_compiled_context(CompiledContext* context);

// The first broken invariant of the context, built or not; empty when it
// is sound.
std::string check_compiled_context(CompiledContext const& context);

// Builds every context of the syntax not yet built (before it is written
// or read whole).
void build_all_contexts(CompiledSyntax const& syntax);

// The contexts a pattern pops.
int32_t pop_count_of(LinkedPattern const& source);
