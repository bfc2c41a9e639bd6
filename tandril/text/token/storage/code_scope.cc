/*
 * Decides from a scope path whether text is code, and remembers the answer in the run's flags so
 * that the path is searched once per run.
 */
#include "tandril/text/token/storage/code_scope.h"

#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/token_run.h"

namespace {

// Whether one scope of the space-separated path starts with the atom: the
// whole scope, or its first dot-separated parts.
bool path_has_scope_starting_with(substring path, substring atom) {
    char const* p = path.begin;
    while (p != path.end) {
        while (p != path.end && *p == ' ') ++p;
        char const* const scope = p;
        while (p != path.end && *p != ' ') ++p;
        substring const s(scope, p);
        // "source" matches "source.c++" but not "sources", where no dot follows. The length tests
        // come first, so nothing behind the scope is read.
        if (s.length() >= atom.length() && substring(s.begin, s.begin + atom.length()) == atom &&
            (s.length() == atom.length() || s.begin[atom.length()] == '.'))
            return true;
    }
    return false;
}

}  // namespace

bool scope_is_code(ScopeName const* scope) {
    if (!scope) return false;
    substring const path = scope->text();
    return path_has_scope_starting_with(path, "source") && !path_has_scope_starting_with(path, "comment");
}

bool is_code_run(TokenRun* run) {
    if (!(run->flags & run_code_known)) {
        // Code that gives a run another scope must clear both flags, since this only ever sets
        // run_is_code.
        run->flags |= run_code_known;
        if (scope_is_code(run->scope)) run->flags |= run_is_code;
    }
    return run->flags & run_is_code;
}
