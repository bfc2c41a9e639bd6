#pragma once
// The working state of one syntax compile: the context map M (full name to
// definition) and the worklist W that resolution walks while it grows.
// Copies, escape contexts and contexts of other files join both.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/integer_hash.h"
#include "core/memory_arena.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compiler/resolved_syntax.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/lexer/syntax_definition.h"

// A context's patterns as flattening produced them (in the compile's
// flattened_room), with the entries it visited and how many includes deep
// it went below its own list.
struct flattened_patterns {
    std::span<ResolvedPattern const> patterns;
    unsigned long entries = 0;
    int depth = 0;
};

struct flattened_by_context_traits {
    using entry = std::pair<ContextDefinition const*, flattened_patterns>;
    static unsigned long hash(ContextDefinition const* context) {
        return hash_integer(reinterpret_cast<uintptr_t>(context));
    }
    static unsigned long hash(entry const& e) { return hash(e.first); }
    static bool equal(entry const& e, entry const& other) { return e.first == other.first; }
    static bool equal(entry const& e, ContextDefinition const* context) { return e.first == context; }
};

struct compile_state {
    compile_state(SyntaxCompileContext* context, string_table* table, text_id_map<uint32_t>* branch_points,
                  memory_arena* id_lists)
        : context(context), table(table), branch_points(branch_points), id_lists(id_lists) {}

    SyntaxCompileContext* context;
    string_table* table;
    text_id_map<uint32_t>* branch_points;
    memory_arena* id_lists;  // the resolved patterns' (resolved_ids.h)
    text_id_map<ContextDefinition*> contexts;
    std::vector<std::pair<uint16_t, ContextDefinition*>> worklist;
    // A context name as the compile knows it (referenced_context_name):
    // flattening meets the same includes again in every includer.
    text_id_map<uint16_t> context_names;
    // Pattern entries visited while flattening, bounded so that includes
    // that fan out cannot run for ever below the nesting limit.
    unsigned long entries_visited = 0;
    // The deepest include level flattening has reached (resolve_patterns.h).
    int deepest = 0;
    // Contexts flattened so far, for their next includer
    // (resolve_context_patterns).
    basic_hash_set<flattened_by_context_traits::entry, flattened_by_context_traits> flattened;
    memory_arena flattened_room{1ul << 16};
    // Counts what makes a flattening depend on the moment it ran: an include
    // or prototype not found yet, a with_prototype copy. A flattening with
    // one of those inside is not kept.
    unsigned long unsettled = 0;

    // The context of a full name, or null.
    ContextDefinition* find(uint16_t name) const {
        unsigned found = contexts.find(name);
        return found == contexts.end().position() ? nullptr : contexts.at(found).second;
    }
    // Keeps a pattern list for as long as the compile runs.
    std::vector<PatternDefinition> const* keep(std::vector<PatternDefinition> list) {
        lists.push_back(std::move(list));
        return &lists.back();
    }

    std::vector<std::unique_ptr<ContextDefinition>> storage;
    std::deque<std::vector<PatternDefinition>> lists;
};

// Stores the context under the name in M (replacing one of that name) and
// appends it to W; the record stays valid until the state goes.
ContextDefinition* add_context(compile_state* state, uint16_t name, ContextDefinition context);

// Takes over the records the definition owns, then adds the named ones as
// add_context would, in the order given, without copying them.
void adopt_contexts(compile_state* state, SyntaxDefinition* definition,
                    std::vector<std::pair<uint16_t, ContextDefinition*>> const& named);
