#include "tandril/text/lexer/compiled_syntax.h"

#include "tandril/text/lexer/build_compiled_context.h"

CompiledSyntax::CompiledSyntax(std::string path) : path(std::move(path)) {}

CompiledSyntax::~CompiledSyntax() {
    // No program compiled ahead for the syntax outlives it on the pool: a
    // queued one is dropped, one compiling is waited for.
    for (auto const& [hash, started] : programs_ahead)
        for (SP<regex_program_ahead> const& ahead : started) ahead->take();
    // States refer to contexts and escape sets; they go first.
    root_state.reset();
}

int32_t CompiledSyntax::intern_regex_text(std::string const& text) {
    auto [found, added] = regex_text_ids.emplace(text, static_cast<int32_t>(regex_texts.size()));
    if (added) regex_texts.push_back(text);
    return found->second;
}

int32_t CompiledSyntax::embed_level_id(EmbedAction const* embed, int32_t escape_id) {
    auto [found, added] = embed_levels.emplace(std::make_pair(embed, escape_id), static_cast<int32_t>(embed_levels.size()));
    return found->second;
}

bool CompiledSyntax::is_empty() const {
    // The root is built with the load.
    return !root_state || !root_state->context || root_state->context->patterns.empty();
}

int32_t CompiledSyntax::add_empty_context(std::string const& prefix, std::string const& name,
                                          ScopeName const* scope) {
    auto context = std::make_unique<CompiledContext>();
    context->syntax = this;
    context->index = static_cast<int32_t>(contexts.size());
    context->meta_scope = context->inner_scope = scope;
    context->regexes.built = true;
    contexts.push_back(std::move(context));
    context_index[prefix + name] = contexts.back()->index;
    return contexts.back()->index;
}
