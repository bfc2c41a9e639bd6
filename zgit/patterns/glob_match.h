#pragma once
// Matching one glob pattern of a gitignore-style list against a text, with
// git's wildcard rules: "*", "?", bracket sets with ranges and POSIX classes,
// backslash escapes, and "**" spanning folders.

namespace zgit {

enum glob_flags : unsigned {
    glob_casefold = 1,  // fold ASCII case
    glob_pathname = 2,  // "*", "?" and sets do not match "/"
};

enum glob_result : int {
    glob_matched = 0,
    glob_no_match = 1,
    glob_abort_all = -1,            // no later starting point can match either
    glob_abort_to_double_star = -2, // only an enclosing "**" may retry
};

// Both strings are NUL-terminated bytes. Only 0 is a match. The recursion
// goes one level deeper per run of stars, and a star whose rest cannot match
// at any later start stops its enclosing stars too, so every star passes
// over the text once and no pattern runs without bound.
int glob_match(char const* pattern, char const* text, unsigned flags);

}  // namespace zgit
