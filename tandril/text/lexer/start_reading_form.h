#pragma once
// start_reading_form: a pattern rewritten so that first_characters can
// follow it, for the set of the pattern as written. Extended mode switched
// on at the start (and named nowhere else) loses the switch, its spaces and
// its line comments; a POSIX bracket in a class that is not negated becomes
// ranges holding its ASCII members and every character above ASCII. The
// form may match more than the pattern, never less at any start, so the set
// read from it still holds every character a match can begin with. Where a
// piece is not read here, it is left as written (and the reader refuses it).

#include <string>

std::u32string start_reading_form(std::u32string const& pattern);
