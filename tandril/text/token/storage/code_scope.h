#pragma once
// Whether a run holds code: its scope is source and not comment. Wrapped
// code continues one tab stop further in than wrapped prose or comments.

struct ScopeName;
struct TokenRun;

// A scope path matches "source" and does not match "comment"; no scope is
// not code.
bool scope_is_code(ScopeName const* scope);

// scope_is_code of the run's scope, worked out once and kept in the run's
// flags (run_code_known, run_is_code).
bool is_code_run(TokenRun* run);
