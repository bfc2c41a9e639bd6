// Tokenises arbitrary snippet bodies and expands them: the tree never nests
// deeper than the tokeniser allows, the expansion is no longer than the tree
// and the variables' values can make it, and the core's variable expansion
// gives back texts it cannot parse, or that hold no '$' or '\', unchanged.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/expand_snippet_text.h"
#include "core/expand_variables.h"
#include "core/snippet_body.h"
#include "core/utf_conversions.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

struct tree_size {
    size_t depth = 0;
    size_t nodes = 0;
    size_t characters = 0;
};

void measure(snippet_level const& level, size_t depth, tree_size* size) {
    if (depth > size->depth) size->depth = depth;
    for (snippet_node const& node : level) {
        ++size->nodes;
        size->characters += node.text.size();
        measure(node.children, depth + 1, size);
    }
}

// Values that hold expressions of their own, which must be taken as text.
std::map<std::string, std::string> const variables = {
    {"1", "one"}, {"TM_SELECTED_TEXT", "$1 ${2:x}"}, {"name", "${name}"}, {"empty", ""}};
size_t const longest_value = 9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* const text = reinterpret_cast<char const*>(data);
    std::u32string const body = convert_utf8_to_utf32(substring(text, text + size));

    snippet_level root;
    int const result = tokenize_snippet(body, &root);
    fuzz_expect(result == snippet_parsed || snippet_parse_message(result) != nullptr, "a failure has a message");
    if (result == snippet_parsed) {
        tree_size tree;
        measure(root, 0, &tree);
        fuzz_expect(tree.depth <= snippet_max_depth + 1, "the tree is no deeper than the tokeniser allows");
        fuzz_expect(tree.nodes + tree.characters <= 2 * (body.size() + 1) + snippet_copy_budget,
                    "copied placeholders stay within their budget");
        snippet_variables wide;
        for (auto const& [name, value] : variables)
            wide.emplace(convert_utf8_to_utf32(name), convert_utf8_to_utf32(value));
        std::u32string expanded;
        expand_snippet_nodes(root, wide, &expanded);
        fuzz_expect(expanded.size() <= tree.characters + tree.nodes * longest_value,
                    "the expansion is bounded by the tree and the values");
    }

    std::string const through_core = expand_variables(variables, substring(text, text + size));
    fuzz_expect(through_core == expand_snippet_text(text, text + size, variables),
                "the core's expansion is the snippet text expansion");
    if (result != snippet_parsed) fuzz_expect(through_core == std::string(text, size), "an unparsed text stays");
    bool plain = true;
    for (size_t i = 0; i < size; ++i) plain = plain && text[i] != '$' && text[i] != '\\';
    if (plain) fuzz_expect(through_core == std::string(text, size), "a text without expressions stays");
    return 0;
}
