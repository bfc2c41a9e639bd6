#pragma once
// The rules of a property-list grammar (".tmLanguage"), read and
// type-checked from its plist_value before they become contexts
// (read_tmlanguage.h). Every text is a 16-bit id of the caller's name
// table; 0xffff (no_text) is absent. A rule of unknown type reads as null
// and is left out wherever rules are collected. A refusal names where in
// the grammar it stands: its message ends in " at key " and the key path of
// the value, such as repository.string.captures.1 (patterns by index).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ref_counted.h"
#include "core/string_table.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"
#include "tandril/text/lexer/syntax_definition.h"

struct TmRule;
using TmRulePointer = SP<TmRule>;

struct TmMatchRule {
    uint16_t match = no_text;
    uint16_t name = no_text;
    std::vector<uint16_t> captures;  // scope by group number, no_text for none
};

struct TmIncludeRule {
    uint16_t include = no_text;
    // The include's key path when the conversion refuses it, else empty:
    // most grammars refuse none, so the paths are not written out.
    std::string place;
};

// Whether the conversion refuses the include: "$" and a name other than
// "self" and "base".
bool tm_include_refused(substring include);

struct TmBeginEndRule {
    uint16_t begin = no_text;
    uint16_t end = no_text;
    uint16_t name = no_text;
    uint16_t content_name = no_text;
    std::vector<uint16_t> begin_captures;
    std::vector<uint16_t> end_captures;
    std::vector<TmRulePointer> patterns;
    bool apply_end_pattern_last = false;
};

struct TmPatternsRule {
    std::vector<TmRulePointer> patterns;
};

// Exactly one part is set.
struct TmRule : ref_counted {
    std::optional<TmMatchRule> match;
    std::optional<TmBeginEndRule> begin_end;
    std::optional<TmPatternsRule> patterns;
    std::optional<TmIncludeRule> include;
    uint16_t file = no_text;  // the grammar's path
};

struct TmGrammar {
    uint16_t name = no_text;
    uint16_t scope_name = no_text;
    uint16_t first_line_match = no_text;
    std::vector<uint16_t> file_types;
    uint16_t folding_start_marker = no_text;
    uint16_t folding_stop_marker = no_text;
    std::vector<TmRulePointer> patterns;
    // In the order of the file, each name once.
    std::vector<std::pair<uint16_t, TmRulePointer>> repository;
    bool hidden = false;
};

// Where a value stands in the grammar: a key, or an array index, below its
// parent. Its key path is written out only for a refusal, so reading a
// grammar that is accepted makes no text of it. The parent outlives it.
struct tm_place {
    tm_place const* parent = nullptr;  // null at the top level
    substring key;
    long index = -1;  // an array element when not negative
};

// The top level of a grammar file.
parse_result<TmGrammar> read_tm_grammar(uint16_t file, plist_value const& root, plist_key_table const& keys,
                                        string_table* names);

// `place` is where the rule's dictionary stands.
parse_result<TmRulePointer> read_tm_rule(uint16_t file, plist_value const& rule, plist_key_table const& keys,
                                         string_table* names, tm_place const& place);
parse_result<std::vector<TmRulePointer>> read_tm_patterns(uint16_t file, plist_dictionary const& rule,
                                                          plist_key_table const& keys, string_table* names,
                                                          tm_place const& place);
// Groups above max_capture_group are refused like negative ones.
parse_result<std::vector<uint16_t>> read_tm_captures(plist_dictionary const& rule, uint32_t key,
                                                     plist_key_table const& keys, string_table* names,
                                                     tm_place const& place);

// The keys and indexes from the top level down, joined by "."; empty at
// the top level.
std::string tm_key_path(tm_place const& place);
// The error with " at key " + place appended, unless place is empty.
parse_error refused_at(parse_error error, std::string const& place);
