#pragma once
// A snippet body expanded with its fields: the text, the positions fields
// refer to, and for each field its plain occurrences and transformed
// mirrors. The core's expansion (core/snippet_body.h) gives the text alone;
// inserting a snippet into a view needs this one.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/snippet_body.h"
#include "tandril/text/view/field_transform.h"

struct snippet_expansion_field {
    // One per plain occurrence, in the order they were expanded.
    std::vector<snippet_position_pair> regions;
    std::vector<field_transform> transforms;
};

struct snippet_expansion {
    std::u32string text;
    // Character offsets into text. Fields refer to them by index, so that
    // moving the text (tabs, indentation, into a buffer) shifts only these.
    std::vector<int64_t> positions;
    // Ascending by field number; the final caret comes last.
    std::vector<snippet_expansion_field> fields;
};

// Fields by number (snippet_field_number).
using snippet_field_map = std::map<uint32_t, snippet_expansion_field>;

// Appends the expansion of one level and its children to `text`, pushing a
// position for each end of every field occurrence and recording the
// occurrence in `fields`. A variable is looked up by name first, so one
// named like a number shadows that field.
void expand_snippet_nodes(snippet_level const& level, snippet_variables const& variables, std::u32string* text,
                          std::vector<int64_t>* positions, snippet_field_map* fields);

// Tokenises and expands the body and builds the field list: a mirror takes
// the field's first plain occurrence as its source, a field written only as
// mirrors gets plain occurrences instead, and a final caret at the end of
// the text is added when the body has none. False, with the expansion
// empty, when the body does not tokenise.
bool expand_snippet_body(std::u32string_view body, snippet_variables const& variables,
                         snippet_expansion* expansion);
// The same for a body already tokenised, which a caller expanding it at many
// places tokenises once.
void expand_snippet_level(snippet_level const& root, snippet_variables const& variables,
                          snippet_expansion* expansion);

// Every name the tree's $ expressions look up, fields and variables alike
// (a variable may shadow a field), so that a caller fills in only those.
std::set<std::u32string> snippet_variable_names(snippet_level const& root);

// The value rewritten by the node's transform: the value itself when the
// node has none or the transform fails (which is logged).
std::u32string transform_snippet_node_value(snippet_node const& node, std::u32string value);
