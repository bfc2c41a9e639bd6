#pragma once
// Snippet: one snippet file's record, made once and never changed but for
// `ignored`. All five texts live in the same heap block as the record, each
// followed by a terminating zero, so a snippet is one allocation and one free.

#include <cstdlib>
#include <memory>
#include <string>

#include "core/substring.h"
#include "core/u32substring.h"

struct Snippet {
    substring description;
    substring content;
    substring path;
    u32substring tab_trigger;  // empty when the snippet has none
    substring scope;           // a selector; empty applies everywhere
    bool ignored = false;
};

struct snippet_deleter {
    void operator()(Snippet* snippet) const;
};
using snippet_ptr = std::unique_ptr<Snippet, snippet_deleter>;

// Copies the texts into a new block; running out of memory ends the process.
snippet_ptr make_snippet(substring description, substring content, substring path, u32substring tab_trigger,
                         substring scope);

// The first broken invariant of the record, or empty: a text outside the
// block or without its terminator.
std::string check_snippet(Snippet const& snippet);
