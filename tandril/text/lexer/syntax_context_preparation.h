#pragma once
// Prepares the context map of a syntax file on its YAML values before the
// contexts are read: the contexts of the base chain are merged (a derived
// context replaces, prepends to or appends to its base's), every merged
// entry is tagged with its file, inline contexts get names, and the
// contexts that take the prototype get the marker entry.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/value.h"
#include "tandril/text/lexer/base_syntax_chain.h"
#include "tandril/text/lexer/parse_error.h"

struct prepared_contexts {
    value* contexts = nullptr;  // the merged map, inside the reading file's root
    // The file (index into the chain) that introduced each name; other
    // contexts were defined in default_file.
    std::map<std::string, size_t> defining_files;
    size_t default_file = 0;

    size_t defining_file(std::string const& name) const {
        auto found = defining_files.find(name);
        return found == defining_files.end() ? default_file : found->second;
    }
};

// The file's "contexts" map, or null when it has none.
parse_result<value*> read_contexts_map(substring path, value* root);
// Sets "__source__" to the path on every map entry that holds "include" or
// "match".
void tag_entry_sources(substring path, value* list);
// Names the inline contexts of one context's pattern list
// ("#anon_<context>_<n>", n counting from *counter) and moves them into
// `anonymous`, leaving their names in their place.
std::optional<parse_error> name_anonymous_contexts(std::string const& context_name, value_map* anonymous, value* list,
                                                   int* counter);
std::optional<parse_error> name_anonymous_context(std::string const& context_name, value_map* anonymous,
                                                  value* target, int* counter);
// Adds every context reachable from the list through push, set, branch or
// include (not embed, not "with_prototype") to `names`.
void collect_prototype_contexts(value_map const& contexts, value const& list, std::set<std::string>* names);

// All of the above over a loaded chain, in order.
parse_result<prepared_contexts> prepare_contexts(syntax_chain* chain);
