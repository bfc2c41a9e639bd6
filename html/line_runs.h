#pragma once
// One-line runs from an HTML snippet: pieces of text with their link target
// and style flags, blanks collapsed, for labels that draw a single line
// without laying out a document.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"

namespace minihtml {

enum line_run_flag : uint8_t {
    run_bold = 1,        // b, strong
    run_italic = 2,      // i, em
    run_monospace = 4,   // tt, code
    run_underline = 8,   // u
    run_link = 0x10,     // a
};

struct line_run {
    substring text;
    substring link;  // the a element's href; empty when none
    uint8_t flags = 0;
};

// Texts point into the snippet, the arena or the table of named
// references: the snippet must stay unchanged while the runs are used.
struct line_run_list {
    std::vector<line_run> runs;
    std::unique_ptr<memory_arena> arena;  // joined hrefs and decoded references, made on first use

    memory_arena* strings();
    void clear();
};

// Appends the snippet's runs; a malformed snippet logs its first error and
// gives the runs of what was built before it.
void extract_line_runs(char const* begin, char const* end, line_run_list* runs);

}  // namespace minihtml
