#pragma once
// What one attribute rule or macro sets of the attributes the reader uses:
// text, eol, encoding, working-tree-encoding and filter.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"

namespace zgit {

enum text_mode : uint8_t {
    text_unspecified = 0,
    text_binary = 1,    // "-text"
    text_text = 2,      // "text", or an eol of crlf when nothing else decided
    text_auto = 3,      // "text=auto"
    text_autocrlf = 4,  // core.autocrlf true (defaults only)
    text_input = 5,     // core.autocrlf input (defaults only), or an eol of lf
    text_default = 6,   // "!text": the store's default
};

enum eol_mode : uint8_t {
    eol_unset = 0,
    eol_native = 1,
    eol_lf = 2,
    eol_crlf = 3,
    eol_default = 4,  // "!eol": the store's default (rules only)
};

struct attribute_settings {
    bool has_text = false;
    bool has_eol = false;
    bool has_encoding = false;
    bool has_worktree_encoding = false;
    bool has_filter = false;
    uint8_t text = text_unspecified;
    uint8_t eol = eol_unset;
    int32_t encoding = 0;
    int32_t worktree_encoding = 0;
    substring filter;  // the driver name, in the arena given to the parse

    bool sets_anything() const { return has_text || has_eol || has_encoding || has_worktree_encoding || has_filter; }
};

struct attribute_macro {
    std::string name;
    attribute_settings settings;
};

// Adds `later` over `settings`: each field `later` sets replaces the one
// before.
void merge_settings(attribute_settings* settings, attribute_settings const& later);

// The settings of one rule's tokens (separated by blanks). A bare name that
// is a macro adds the newest macro of that name. Returns false, and sets
// nothing, when a token's name is not a valid attribute name: the whole line
// is then dropped, as git drops it. Filter names are copied into `arena`.
bool parse_attribute_settings(substring tokens, std::vector<attribute_macro> const& macros, memory_arena* arena,
                              attribute_settings* out);

}  // namespace zgit
