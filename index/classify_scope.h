#pragma once
// The kind of scope a word occurs in, as word completion compares them: the
// language (the last atom starting with "text." or "source.", else the
// first atom) and whether any atom starts with "comment" or "string".

#include <cstdint>

#include "core/substring.h"

struct scope_kind {
    substring atom;  // a view into the scope name
    uint8_t in_comment = 0;
    uint8_t in_string = 0;
};

// Atoms are separated by runs of spaces; an empty name gives an empty atom
// and neither flag.
scope_kind classify_scope(substring scope_name);
