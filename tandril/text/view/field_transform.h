#pragma once
// A transformed mirror of a field: an occurrence whose text is the field's
// text rewritten by a regular expression, compiled once when the body is
// expanded so that every later edit of the field only replaces.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/uregex/uregex.h"

// Indices into the expansion's positions.
struct snippet_position_pair {
    uint32_t start = 0;
    uint32_t end = 0;
};

inline bool operator==(snippet_position_pair x, snippet_position_pair y) {
    return x.start == y.start && x.end == y.end;
}

struct field_transform {
    // The field's first plain occurrence, whose text is transformed.
    snippet_position_pair source;
    // This occurrence.
    snippet_position_pair target;
    // Case-insensitive when the options hold "i".
    uregex regex;
    // The replacement format, conditionals already in the library's form.
    std::u32string format;
    // Replace flags from the options.
    uint32_t flags = 0;
};

// Compiles the regex and appends a transform of the occurrence (source and
// target both the occurrence until the field list is built). A regex that
// does not compile is logged as "regex error: " and its text, and nothing
// is added: that occurrence keeps the text it was expanded with.
void add_field_transform(std::vector<field_transform>* transforms, std::u32string const& regex,
                         std::u32string format, std::u32string const& options, snippet_position_pair occurrence);
