#pragma once
// ResolvedSyntax: a syntax definition with its variables expanded and every
// include, prototype and with_prototype flattened into plain pattern lists,
// keyed by full context name. Texts are ids of the compile's string table.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compiler/resolved_ids.h"
#include "tandril/text/lexer/source_location.h"
#include "tandril/text/lexer/syntax_definition.h"

// The lists come first and the ids last, so that no padding sits between
// them: flattening copies a pattern into every context that includes it.
struct ResolvedPattern {
    resolved_ids captures;  // by group number
    // Full context names; for an embed of another file, the reference.
    resolved_ids targets;
    resolved_ids escape_captures;
    uint32_t action = action_none;
    int32_t pop = 0;
    uint16_t match = no_text;
    uint16_t scope = no_text;
    uint16_t embed_scope = no_text;
    uint16_t escape = no_text;
    uint16_t branch_point = no_text;
};

struct ResolvedContext {
    uint16_t file = no_text;
    source_location location;
    uint16_t meta_scope = no_text;
    uint16_t meta_content_scope = no_text;
    std::vector<ResolvedPattern> patterns;  // in matching order
    int32_t clear_scopes = 0;
    uint8_t version = 1;
    uint8_t has_entry_scope = 0;
};

struct ResolvedSyntax {
    uint16_t name = no_text;
    uint16_t symbol_name = no_text;
    uint16_t first_line_match = no_text;
    uint16_t scope = no_text;
    std::vector<uint16_t> file_extensions;
    std::vector<uint16_t> hidden_file_extensions;
    bool hidden = false;
    text_id_map<ResolvedContext> contexts;
    // The patterns' id lists; they go with the contexts.
    memory_arena id_lists{1ul << 14};
    // Branch-point name to branch id; no_text is always there with id 0.
    text_id_map<uint32_t> branch_points;
};

// The first broken invariant, or empty: an id the table never issued, a
// missing no_text branch entry, branch ids that are not 0 to n - 1 each
// once, a branch or fail pattern whose branch point is unnumbered.
std::string check_resolved_syntax(ResolvedSyntax const& syntax, string_table const& table);
