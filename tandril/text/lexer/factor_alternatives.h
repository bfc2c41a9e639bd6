#pragma once
// factor_alternatives: readies the word lists grammars write as alternations
// (a style sheet's hundreds of property names) for Oniguruma, which tries
// every alternative in turn at every search start. Consecutive alternatives
// that begin with the same literal characters share them once:
// (?:abc|abd|e) becomes (?:ab(?:c|d)|e). The alternatives keep their order
// and only non-capturing groups are added, so every match, capture and
// group number stays as it was.
//
// Left as written: patterns in extended mode, with an option switch such as
// (?i) other than at their start, with \c, \C- or \M-, or with a group form
// not read here; and the alternatives inside look-behinds, absent groups
// and conditionals. Where case may be folded, a cut between two characters
// is made only when both are ASCII and cannot fold together into one (ss,
// st, ff, fi and fl do, as U+00DF and the ligatures). Nesting over 32 deep
// is left as written.
//
// A look-behind followed by look-aheads is moved after them, where the
// library can use what the look-aheads need to skip starts; both look from
// the same place, so only patterns with back references, calls, conditionals
// or \K, and moves that would renumber a capture, are left as written.
//
// With `case_blind`, an alternative of a look-around without captures that
// is one bracket class (not negated) is also written as (?-i:class) where case_blind says
// the class matches alike there without case folding
// (class_matches_alike_without_case): the same answers, much faster.

#include <string>

using case_blind_test = bool (*)(std::u32string const& bracket_class, bool looking_behind);

std::u32string factor_alternatives(std::u32string const& pattern, case_blind_test case_blind = nullptr);
