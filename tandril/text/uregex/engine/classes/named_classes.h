#pragma once
// The named sets of patterns: POSIX bracket names, \p{...} category names
// and the class escapes \w \s \d \h and their complements.

#include <string>
#include <string_view>

#include "tandril/text/uregex/engine/classes/char_class.h"

// Adds the set of a "[:name:]" to the class; false for an unknown name.
bool add_named_posix(CharClass& c, std::string_view name, bool case_insensitive);

// Adds the set of "\p{name}" (name without braces, "^" included); false with
// the error text for an unknown name.
bool add_named_category(CharClass& c, std::string_view name, bool case_insensitive, std::string* error);

// The class of \w \W \s \S \d \D \h \H; letter is one of "wWsSdDhH".
CharClass class_escape(char letter);
