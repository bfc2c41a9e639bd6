#include "tandril/text/lexer/compiler/compile_state.h"

ContextDefinition* add_context(compile_state* state, uint16_t name, ContextDefinition context) {
    state->storage.push_back(std::make_unique<ContextDefinition>(std::move(context)));
    ContextDefinition* stored = state->storage.back().get();
    state->contexts.insert({name, stored});
    state->worklist.emplace_back(name, stored);
    return stored;
}
