/*
 * Compiles one syntax in two stages. The first reads the definition, fills the header fields and
 * can stop there; the second expands the variables in the patterns, hands the contexts to a
 * compile_state and resolves its worklist into flat pattern lists. Texts travel as 16-bit ids of
 * the caller's table, so its room is checked again after steps that may add texts. The first
 * failure ends the compile.
 */
#include "tandril/text/lexer/compiler/compile_syntax.h"

#include <span>
#include <utility>

#include "tandril/text/lexer/compiler/compile_state.h"
#include "tandril/text/lexer/compiler/compile_texts.h"
#include "tandril/text/lexer/compiler/name_order.h"
#include "tandril/text/lexer/compiler/pattern_variables.h"
#include "tandril/text/lexer/compiler/referenced_syntax.h"
#include "tandril/text/lexer/compiler/resolve_patterns.h"

namespace {

std::optional<parse_error> resolve_worklist(compile_state* state, ResolvedSyntax* out) {
    // Each context is flattened here, then copied at its size: the room
    // grows once for the compile, not for every context.
    std::vector<ResolvedPattern> flattened;
    // Flattening can append to the worklist, so the loop goes by index, reads the size again each
    // round and copies the entry instead of referring to it.
    for (size_t i = 0; i < state->worklist.size(); ++i) {
        auto const [name, context] = state->worklist[i];
        ResolvedContext resolved;
        resolved.file = context->file;
        resolved.location = context->location;
        resolved.meta_scope = context->meta_scope.id;
        resolved.meta_content_scope = context->meta_content_scope.id;
        resolved.clear_scopes = context->clear_scopes;
        resolved.version = context->version;
        flattened.clear();
        // The order here is the order of the finished list: extra patterns, then the prototype's,
        // then the context's own.
        if (auto failure = resolve_patterns(state, context->extra_patterns, &flattened, 0)) return failure;
        if (context->meta_include_prototype && context->meta_prototype != no_text) {
            ContextDefinition const* prototype = state->find(context->meta_prototype);
            // Unlike a missing include target, a prototype that is named but not found fails the
            // compile.
            if (!prototype)
                return parse_error{{}, "", "unknown prototype " + state->table->string16(context->meta_prototype).str()};
            if (auto failure = resolve_context_patterns(state, *prototype, &flattened, 0)) return failure;
        }
        // A context its includers flattened already is copied from there.
        flattened_patterns const* known = flattened.empty() ? reusable_flattening(state, *context, 0) : nullptr;
        // A kept flattening holds the context's own patterns alone. It is looked up only while
        // `flattened` is empty, as it would otherwise replace the extra and prototype patterns
        // gathered above.
        if (!known)
            if (auto failure = resolve_context_patterns(state, *context, &flattened, 0)) return failure;
        if (auto full = check_compile_table_room(*state->table)) return full;
        std::span<ResolvedPattern const> const patterns = known ? known->patterns : flattened;
        // `patterns` may point into `flattened`, which the next round clears, so it is copied out
        // here.
        resolved.patterns.assign(patterns.begin(), patterns.end());
        out->contexts.insert({name, std::move(resolved)});
    }
    return std::nullopt;
}

parse_result<ResolvedSyntax> compile_read_syntax(SyntaxCompileContext* context, string_table* table, substring path,
                                                 uint32_t flags) {
    auto read = read_definition_to_resolve(context, path, table, !(flags & compile_header_only));
    if (!read.ok()) return read.error();
    SyntaxDefinition& definition = read.value();
    if (auto full = check_compile_table_room(*table)) return *full;
    variable_map const variables = collect_variables(definition);

    ResolvedSyntax out;
    out.name = definition.name.id;
    out.symbol_name = definition.symbol_name.id;
    out.scope = definition.scope.id;
    out.file_extensions = text_ids(definition.file_extensions);
    out.hidden_file_extensions = text_ids(definition.hidden_file_extensions);
    out.hidden = definition.hidden;
    auto first_line = expand_pattern_text(definition.first_line_match, variables, table);
    if (!first_line.ok()) return first_line.error();
    out.first_line_match = first_line.value();
    // The absent name has branch id 0, so looking up no_text finds an entry.
    out.branch_points.insert({no_text, 0u});
    if (flags & compile_header_only) return out;

    auto const contexts = in_name_order(definition.contexts, *table);
    // Expansion comes before any flattening, which copies pattern texts into the resolved lists.
    if (auto failure = expand_definition_patterns(contexts, variables, table)) return *failure;
    // The state points into `out`, which must stay in place until resolving ends; the id lists
    // made there outlive the state.
    compile_state state(context, table, &out.branch_points, &out.id_lists);
    adopt_contexts(&state, &definition, contexts);
    if (auto failure = resolve_worklist(&state, &out)) return *failure;
    if (auto full = check_compile_table_room(*table)) return *full;
    return out;
}

}  // namespace

parse_result<ResolvedSyntax> compile_syntax(SyntaxCompileContext* context, string_table* table, substring path,
                                            uint32_t flags) {
    // The definition caches of the files read are written once all are
    // read: compressing them is then done side by side.
    if (context->hold_cache_files) return compile_read_syntax(context, table, path, flags);
    context->hold_cache_files = true;
    // The result is held back, not returned at once, so that the cache files are written after a
    // failed compile too.
    parse_result<ResolvedSyntax> out = compile_read_syntax(context, table, path, flags);
    write_held_cache_files(context);
    return out;
}
