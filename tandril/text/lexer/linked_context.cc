/*
 * Creates context records, links their patterns on first demand, and frees them together with
 * their texts.
 */
#include "tandril/text/lexer/linked_context.h"

#include "tandril/text/lexer/pattern_regex_set.h"

LinkedContext* init_linked_context(char const* file, source_location location, char const* meta_scope,
                                   char const* meta_content_scope, char const* syntax_scope, int32_t clear_scopes) {
    auto* context = new LinkedContext;
    context->file = file;
    context->location = location;
    context->meta_scope = meta_scope;
    context->meta_content_scope = meta_content_scope;
    context->syntax_scope = syntax_scope;
    context->clear_scopes = clear_scopes;
    return context;
}

void link_patterns(LinkedContext* context) {
    if (!context->patterns_pending) return;
    context->linker->link(context);
    // Cleared only once link returns, so the linker still sees the context as pending while it
    // works.
    context->patterns_pending = false;
}

void free_linked_contexts(std::vector<LinkedContext*>& contexts, memory_arena& arena) {
    for (LinkedContext* context : contexts) {
        // A root program the pool has begun does not outlive its records.
        if (context->root_program) context->root_program->take();
        delete context;
    }
    // The pointers dangle after the deletes, so the caller gets an empty list back.
    contexts.clear();
    // Texts go last, so no live record points at freed ones.
    arena.clear();
}
