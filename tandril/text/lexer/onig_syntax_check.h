#pragma once
// onig_certainly_compiles: whether compile_onig_regex certainly takes a
// pattern, decided by reading it, without the library. A load checks every
// regex of a syntax and the library's compiles are slow and one at a time;
// most regexes the own engine refuses are plainly well formed (atomic
// groups, possessive and nested repeats, back references to groups before
// them, anchors in look-behinds, known property names).
//
// The reading knows a part of the library's Ruby syntax only, and answers
// true only where every construct met is one it knows the library takes in
// that place: anything else (subexpression calls, absent groups,
// conditionals, unbounded or lazy repeats in look-behinds, back references
// there, captures in negative ones, byte escapes, unknown escape letters, ranges
// whose ends are classes, a quantifier whose target the library may
// refuse) gives false, and the caller asks the library.

#include "core/substring.h"

bool onig_certainly_compiles(substring pattern);
