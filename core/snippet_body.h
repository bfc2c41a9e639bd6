#pragma once
// The snippet body language: literal text with $ expressions for fields
// ($1, ${1:placeholder}), variables ($name, ${name:default}) and transforms
// (${name/regex/format/options}). A body is tokenised into a tree of nodes,
// then expanded against a map of variables. The core's variable expansion
// reads settings texts with it; the snippet engine builds on it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct snippet_node {
    enum : uint32_t { text_kind = 0, dollar_kind = 1 };

    uint32_t kind = text_kind;
    // The literal text of a text node; the name of a dollar node (digits for
    // a field, otherwise a variable name).
    std::u32string text;
    // The transform, all empty when the node has none.
    std::u32string regex;
    std::u32string format;
    std::u32string options;
    // The placeholder or default. A dollar node opened with ':' has at least
    // one child, so an empty list means no placeholder at all.
    std::vector<snippet_node> children;
};

// One level of the tree. A body's top level starts with an empty text node.
using snippet_level = std::vector<snippet_node>;
using snippet_variables = std::map<std::u32string, std::u32string>;

// Tokeniser results.
enum snippet_parse_result : int {
    snippet_parsed = 0,
    // A '$' not followed by '{', a digit, a letter or '_', or an empty name in
    // braces.
    snippet_empty_key = 1,
    // A placeholder or default opened with ':' was never closed.
    snippet_missing_brace = 2,
    // The body ended inside a transform's regex, format or options.
    snippet_malformed_regex = 4,
    // Placeholders nested deeper than snippet_max_depth.
    snippet_too_deep = 8,
};

// Deeper nesting is refused rather than walked: every walk of the tree
// recurses once per level.
constexpr size_t snippet_max_depth = 256;
// The most that copying placeholders to other occurrences may add, counting
// one per node and one per character. Placeholders that hold other fields
// can double the tree with each field; occurrences beyond the budget keep
// what they were written with.
constexpr size_t snippet_copy_budget = size_t(1) << 20;

// The message a caller reports for a result other than snippet_parsed.
char const* snippet_parse_message(int result);

// Whether a dollar node's name is all digits, so that it names a field.
bool is_snippet_field_name(std::u32string const& name);

// Fills `root` with the body's tree and returns a snippet_parse_result; on
// success every occurrence of a field carries the placeholder of its first
// placeholder occurrence.
int tokenize_snippet(std::u32string_view body, snippet_level* root);

// Rewrites a value by a transform's regex, format and options. The regular
// expressions live above the core and install it when the program starts
// (install_snippet_transforms); until then a transform leaves its value as
// it is.
inline std::u32string (*px_snippet_transform)(std::u32string const& regex, std::u32string const& format,
                                              std::u32string const& options, std::u32string value) = nullptr;

// The value rewritten by the node's transform; the value itself when the
// node has no regex.
std::u32string apply_snippet_transform(snippet_node const& node, std::u32string value);

// Appends the expansion of one level and its children. A variable (looked up
// by name first, so a variable named like a number shadows that field) gives
// its transformed value; otherwise a placeholder or default expands in place
// and a missing variable gives the transform of the empty text. Fields are
// not recorded: this is the text of the expansion alone.
void expand_snippet_nodes(snippet_level const& level, snippet_variables const& variables, std::u32string* out);
