/*
 * Puts contexts into the compile's map and worklist together, so a context that can be found by
 * name is also queued for resolving.
 */
#include "tandril/text/lexer/compiler/compile_state.h"

ContextDefinition* add_context(compile_state* state, uint16_t name, ContextDefinition context) {
    // The vector may move its pointers as it grows, but the record itself stays put, so `stored`
    // remains valid.
    state->storage.push_back(std::make_unique<ContextDefinition>(std::move(context)));
    ContextDefinition* stored = state->storage.back().get();
    state->contexts.insert({name, stored});
    state->worklist.emplace_back(name, stored);
    return stored;
}

void adopt_contexts(compile_state* state, SyntaxDefinition* definition,
                    std::vector<std::pair<uint16_t, ContextDefinition*>> const& named) {
    for (std::unique_ptr<ContextDefinition>& owned : definition->context_storage) state->storage.push_back(std::move(owned));
    definition->context_storage.clear();
    for (auto const& [name, context] : named) {
        state->contexts.insert({name, context});
        state->worklist.emplace_back(name, context);
    }
}
