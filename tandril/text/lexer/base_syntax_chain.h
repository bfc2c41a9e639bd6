#pragma once
// The chain of base syntaxes a syntax file extends: the files are loaded
// level by level (each level the bases named by the level before), then
// their versions are checked and their variables gathered, the most basic
// file first so that a derived file's value wins.

#include <optional>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/value.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tandril/text/lexer/syntax_definition.h"

// Parallel lists: the top-level maps and their paths. Index 0 is the file
// being read, then the bases of the first level in the order written, then
// those of the second level, and so on.
struct syntax_chain {
    std::vector<value> roots;
    std::vector<std::string> files;
};

// Loads the bases named by `extends` (the reading file's own, as read from
// its header) into a chain that already holds the reading file.
std::optional<parse_error> load_base_syntaxes(SyntaxCompileContext* context, string_table* table,
                                              std::vector<LocatedString> const& extends, syntax_chain* chain);

// Every file of the chain must have the reading file's version.
std::optional<parse_error> check_chain_versions(syntax_chain const& chain, long version);

// The variables of all files, a derived file's value replacing a base's.
std::optional<parse_error> gather_variables(syntax_chain const& chain, string_table* table,
                                            text_id_map<LocatedString>* variables);
