#pragma once
// EscapeSet: the escapes active on a context stack, innermost last. An embed
// inside an embed copies the outer escapes and adds its own, so every active
// escape is searched at once; the earliest match ends the embeds above the
// state it returns to.

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/pattern_regex_set.h"
#include "tandril/text/lexer/scope_name.h"

struct EscapeEntry {
    int32_t escape_id = -1;
    // The embed's level key (CompiledSyntax::embed_level_id).
    int32_t level_id = -1;
    ScopeName const* escape_scope = nullptr;
    ScopeName const* embed_scope = nullptr;
    std::vector<ScopeName const*> captures;  // group 1 first
    // The state below the embed, where lexing goes on after the escape.
    lexer_context return_state = nullptr;
};

// Only the first entry of each text is searched: the others cannot win, as
// ties go to the earlier escape, and a stack that embeds itself again and
// again would search every level's copy.
class EscapeSet : public ref_counted {
public:
    std::vector<EscapeEntry> entries;
    // The distinct texts, each with the entry that holds it first.
    regex_list texts;
    std::vector<int32_t> text_entries;
    PatternRegexSet regexes;
};
