/*
 * Combines the scopes of a pattern's context, of the contexts it enters and of the pattern itself
 * into one path with a clear count. Clears of entered contexts are taken from the path being built
 * first, and only what it cannot supply goes into the count. The context's version decides whether
 * those clears are summed beforehand or applied target by target.
 */
#include "tandril/text/lexer/pattern_scope.h"

#include "tandril/text/lexer/scope_paths.h"

namespace {

// Cuts `count` scopes from the end of a path: all for clear_all_scopes,
// and what exceeds the path's scopes is left in `count`.
ScopeName const* cut_from_end(ScopeNameTable& table, ScopeName const* path, int32_t& count) {
    if (count == 0) return path;
    // The count keeps the marker, so grow_clear later makes the whole clear count all.
    if (count == clear_all_scopes) return nullptr;
    int const scopes = count_path_scopes(path);
    if (count > scopes) {
        count -= scopes;
        return nullptr;
    }
    path = drop_last_scopes(path, table, count);
    count = 0;
    return path;
}

// clear_all_scopes is a marker, not an amount: once set it stays, and nothing may be added to it.
void grow_clear(int32_t& clear, int32_t by) {
    if (by == clear_all_scopes) clear = clear_all_scopes;
    else if (clear != clear_all_scopes) clear += by;
}

}  // namespace

pattern_scope make_pattern_scope(ScopeNameTable& table, CompiledContext const& context, PatternAction action,
                                 std::vector<CompiledContext const*> const& targets, bool bound,
                                 char const* scope_text, std::string& scratch) {
    bool const v2 = context.version >= 2;
    int const n = count_path_scopes(context.inner_scope);
    pattern_scope result;
    ScopeName const* x =
        action == action_pop || (action == action_set && v2) ? context.meta_scope : context.inner_scope;

    bool const enters = action == action_push || action == action_set || (action == action_embed && bound);
    if (action == action_branch || (action == action_embed && !bound)) {
        // x still holds the whole inner scope, so the clear drops its n scopes and the path puts
        // them back.
        result.clear = n;
    } else if (enters && !targets.empty()) {
        int32_t q = 0;
        // A set before version 2 keeps q at 0, so its targets' clears have no effect.
        if (!v2 && action != action_set) {
            for (CompiledContext const* target : targets) {
                if (target->clear_scopes == clear_all_scopes) {
                    q = clear_all_scopes;
                    break;
                }
                q += target->clear_scopes;
            }
            // With n = 2 and targets clearing 3 in all, x becomes empty and q = 1 is left for the
            // clear count.
            if (q != clear_all_scopes && q < n) {
                x = drop_last_scopes(x, table, q);
                q = 0;
            } else {
                x = nullptr;
                if (q != clear_all_scopes) q -= n;
            }
        }
        CompiledContext const* first = targets.front();
        int32_t r = v2 ? first->clear_scopes : q;
        if (n > 0) {
            int const x_scopes = count_path_scopes(x);
            int const head_scopes = n < x_scopes ? n : x_scopes;
            // A version 2 set starts from the meta scope, which may exceed n scopes: with n = 1
            // and three scopes, the first goes before the target's meta scope and the other two
            // after it.
            ScopeName const* head = drop_last_scopes(x, table, x_scopes - head_scopes);
            ScopeName const* tail = head_scopes < x_scopes ? remove_scopes(x, table, 0, head_scopes, scratch) : nullptr;
            head = cut_from_end(table, head, r);
            x = concat_scope_paths(concat_scope_paths(head, table, first->meta_scope, scratch), table, tail, scratch);
        } else {
            x = concat_scope_paths(first->meta_scope, table, x, scratch);
        }
        grow_clear(result.clear, r);
        for (size_t i = 1; i < targets.size(); ++i) {
            CompiledContext const* target = targets[i];
            bool const own = v2 && target->clear_scopes != 0;
            int32_t v = own ? target->clear_scopes : r;
            if (own && count_path_scopes(x) > 0) x = cut_from_end(table, x, v);
            x = concat_scope_paths(x, table, target->meta_scope, scratch);
            grow_clear(result.clear, v);
            r = v;
        }
    }
    // The pattern's own text joins last, so no target's clear can cut it.
    result.scope = join_scope_path(x, table, scope_text, scratch);
    return result;
}

// Texts and paths share their order, and a null keeps its place, so positions still match groups.
std::vector<ScopeName const*> capture_scope_paths(ScopeNameTable& table, ScopeName const* scope,
                                                  std::vector<std::string> const& texts, std::string& scratch) {
    std::vector<ScopeName const*> paths;
    for (std::string const& text : texts)
        paths.push_back(text.empty() ? nullptr : join_scope_path(scope, table, text.c_str(), scratch));
    return paths;
}
