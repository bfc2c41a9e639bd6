#pragma once
// case_blind_class: whether a bracket class, alone as an alternative of a
// look-around, may be matched without case folding. Where case folds,
// Oniguruma also lets a class match the several characters a member folds
// to (a class holding U+00DF matches "ss"), which makes a look-behind of a
// large class such as [-\w] try many lengths at every start; a style
// sheet's patterns spend most of their time there.
//
// Alone in a look-around alternative only its existence counts, so the
// class may go without folding when, as the library's own case data tells,
// (1) it holds every character that folds together with one it holds, and
// (2) of every several characters a member folds to, it holds the last (in
// a look-behind) or the first (in a look-ahead). Each class is tried
// against that data once per process.
//
// Call from any thread, after the library's initialisation (compile_onig_regex
// sees to it).

#include <string>

// `bracket_class` is the class as written in a UTF-32 pattern, "[" to "]".
bool class_matches_alike_without_case(std::u32string const& bracket_class, bool looking_behind);
