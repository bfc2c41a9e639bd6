#include "tandril/text/lexer/linked_context.h"

#include "tandril/text/lexer/pattern_regex_set.h"

LinkedContext* init_linked_context(cstring_pool& pool, substring file, source_location location,
                                   substring meta_scope, substring meta_content_scope, substring syntax_scope,
                                   int32_t clear_scopes) {
    auto* context = new LinkedContext;
    context->name = pool.intern(substring(""));
    context->file = pool.intern(file);
    context->location = location;
    context->meta_scope = pool.intern(meta_scope);
    context->meta_content_scope = pool.intern(meta_content_scope);
    context->syntax_scope = pool.intern(syntax_scope);
    context->clear_scopes = clear_scopes;
    return context;
}

void link_patterns(LinkedContext* context) {
    if (!context->patterns_pending) return;
    context->linker->link(context);
    context->patterns_pending = false;
}

void free_linked_contexts(std::vector<LinkedContext*>& contexts, memory_arena& arena) {
    for (LinkedContext* context : contexts) {
        // A root program the pool has begun does not outlive its records.
        if (context->root_program) context->root_program->take();
        delete context;
    }
    contexts.clear();
    arena.clear();
}
