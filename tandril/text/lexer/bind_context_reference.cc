/*
 * Finds the target by its "file#name" key or a placeholder key, then recomputes the pattern's
 * scopes and captures for entering it. It works from saved unbound values, so a pattern can be
 * bound again.
 */
#include "tandril/text/lexer/bind_context_reference.h"

#include "tandril/text/lexer/pattern_scope.h"
#include "tandril/text/lexer/scope_paths.h"

bool bind_context_reference(CompiledPattern* pattern, CompiledSyntax* syntax, std::string const& file,
                            std::string const& name) {
    auto found = syntax->context_index.find(file + "#" + name);
    if (found == syntax->context_index.end()) found = syntax->context_index.find(file + "__missing_context__");
    // A placeholder made among the file's own contexts carries the "#".
    if (found == syntax->context_index.end()) found = syntax->context_index.find(file + "#__missing_context__");
    // Nothing has been changed yet, so a failed lookup leaves the pattern as it was.
    if (found == syntax->context_index.end()) return false;
    CompiledContext* target = syntax->contexts[static_cast<size_t>(found->second)].get();
    // Saved on the first binding only; saving again would stack a new target's scopes on the
    // previous one's.
    if (!pattern->bound_late) {
        pattern->bound_late = true;
        pattern->unbound_scope = pattern->scope;
        pattern->unbound_clear = pattern->scope_clear;
        pattern->unbound_captures = pattern->captures;
    }
    std::string scratch;
    auto [scope, clear] = enter_scope(syntax->scope_names, pattern->unbound_scope, pattern->unbound_clear, target->clear_scopes,
                                      target->meta_scope, scratch);
    pattern->scope = scope;
    pattern->scope_clear = clear;
    pattern->captures = capture_scope_paths(syntax->scope_names, scope, pattern->capture_texts, scratch);
    // Replaces any earlier target. The pointer is not owned: the syntax's contexts keep the
    // object.
    pattern->contexts.assign(1, target);
    return true;
}
