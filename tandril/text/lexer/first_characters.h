#pragma once
// first_characters: which characters an attempt of a pattern can begin
// with, read from the pattern as Oniguruma receives it, so that the lexer
// need not call the library at starts where it cannot match: every call
// costs it a copy of its 5 KB match stack, and most attempts fail at once.
//
// The set may hold more than the pattern can match, never less: the ASCII
// characters one by one, and every other character together. Folding case
// adds both cases of a letter, and all letters where a character above
// ASCII may fold (U+00DF matches "ss"); a call (\g<name>) may match
// anything or nothing. Patterns that can match the empty string, use \G,
// back references, conditionals, absent groups, POSIX brackets, nested or
// intersected classes, extended mode or an escape not read here may begin
// anywhere.
//
// It also tells which ASCII characters every match holds at or after the
// place its attempt began, consumed or seen by a look-ahead, so that a line
// without one of them there is not searched. Folding case leaves letters
// out, and a pattern not read here (or using \G) needs none.

#include <bitset>
#include <string>

struct first_character_set {
    bool anywhere = true;
    std::bitset<128> ascii;
    bool above_ascii = false;
    std::u32string required;

    bool may_begin_with(char32_t c) const { return anywhere || (c < 128 ? ascii[c] : above_ascii); }
};

first_character_set first_characters(std::u32string const& pattern);
