#pragma once
// The records of a syntax definition as read from its file, after its base
// syntaxes are merged in, inline contexts are named and the prototype
// marker is placed, but before variables are expanded or any regex is
// compiled. Every text is a 16-bit id of the compile's string table
// (compile_string_table.h); 0xffff means absent, and an empty text is
// stored as absent too.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/source_location.h"

constexpr uint16_t no_text = 0xffff;

// What a matched pattern does; the numbers are shared with the compiler's
// records and the compiled patterns.
enum PatternAction : uint32_t {
    action_none = 0,
    action_push = 1,
    action_pop = 2,
    action_set = 3,
    action_embed = 4,
    action_branch = 5,
    action_fail = 6,
};

struct LocatedString {
    uint16_t id = no_text;
    source_location location;
    friend bool operator==(LocatedString const&, LocatedString const&) = default;
};

// The largest capture group a pattern may name.
constexpr int max_capture_group = 256;

struct PatternDefinition {
    enum kind_type : uint32_t { kind_match = 0, kind_include = 1 };

    uint32_t kind = kind_match;
    uint16_t source = no_text;  // the file the entry came from
    LocatedString match;
    LocatedString scope;
    std::vector<LocatedString> captures;  // by group number; 0 is the whole match
    uint32_t action = action_none;
    std::vector<LocatedString> targets;  // push, set, embed or branch
    std::vector<PatternDefinition> with_prototype;
    LocatedString embed_scope;
    LocatedString escape;
    std::vector<LocatedString> escape_captures;
    LocatedString branch_point;  // branch: its name; fail: the one to fail
    int32_t pop = 0;
    LocatedString include;
    bool apply_prototype = false;
};

struct ContextDefinition {
    enum meta_mode_type : uint8_t { meta_none = 0, meta_prepend = 1, meta_append = 2 };

    uint16_t file = no_text;  // where the context was defined
    source_location location;  // of its pattern list
    LocatedString meta_scope;
    LocatedString meta_content_scope;
    std::vector<PatternDefinition> extra_patterns;
    uint16_t meta_prototype = no_text;
    std::vector<PatternDefinition> patterns;
    int32_t clear_scopes = 0;  // -1 clears all
    uint8_t version = 1;
    bool meta_include_prototype = true;
    uint8_t meta_mode = meta_none;
    bool generated = false;
};

// Tables keyed by text id.
template <class V>
struct text_id_hash_traits {
    using entry = std::pair<uint16_t, V>;
    static unsigned long hash(uint16_t id) { return id * 0x9E3779B97F4A7C15ul; }
    static unsigned long hash(entry const& e) { return hash(e.first); }
    static bool equal(entry const& e, entry const& other) { return e.first == other.first; }
    static bool equal(entry const& e, uint16_t id) { return e.first == id; }
};
template <class V>
using text_id_map = basic_hash_set<std::pair<uint16_t, V>, text_id_hash_traits<V>>;

struct SyntaxDefinition {
    uint8_t version = 1;
    LocatedString name;
    LocatedString symbol_name;
    LocatedString first_line_match;
    LocatedString scope;
    std::vector<LocatedString> file_extensions;
    std::vector<LocatedString> hidden_file_extensions;
    std::vector<LocatedString> extends;
    bool hidden = false;
    // Name to context. The definition owns its contexts (in
    // context_storage) and refers to texts of the table it was read with,
    // which must outlive it.
    text_id_map<ContextDefinition*> contexts;
    std::vector<std::unique_ptr<ContextDefinition>> context_storage;
    text_id_map<LocatedString> variables;
};

// Names the system makes, told from names written in files (which hold
// none of ":", "#" and "$").
bool is_anonymous_context_name(substring name);
bool is_file_context_reference(substring name);
bool is_hashed_context_name(substring name);

// The first broken invariant of a definition read with `table`, or empty:
// a context missing or not owned by the definition, an id the table never issued,
// more capture entries than groups 0 to 256, a version other than 1 or 2,
// an action of a kind that cannot have it, an include without its text.
std::string check_syntax_definition(SyntaxDefinition const& definition, string_table const& table);
