#pragma once
// Contexts of other syntax files named by a reference ("scope:" and a
// scope, or a syntax file path, with an optional "#" and context name):
// the file is read once per compile, its contexts join the compile under
// the reference's syntax part and "#", and its variables are its own. A
// file that cannot be read is logged and stands as an empty plain-text
// syntax, so a broken reference never fails the compile.

#include <cstdint>
#include <string>
#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "tandril/text/lexer/compiler/compile_state.h"
#include "tandril/text/lexer/parse_error.h"

// read_syntax_definition, then, when the definition was parsed rather than
// taken from its cache (which suggests the files it refers to are cached
// too) and `read_ahead` is set, the grammars it refers to read ahead.
parse_result<SyntaxDefinition> read_definition_to_resolve(SyntaxCompileContext* context, substring reference,
                                                          string_table* table, bool read_ahead);

// The full name of the referenced context. Fails only when the loaded
// file's variables do not expand.
parse_result<uint16_t> load_referenced_syntax(compile_state* state, uint16_t reference);

// The name itself when it does not refer to another file, else
// load_referenced_syntax's answer; each name is worked out once a compile.
parse_result<uint16_t> referenced_context_name(compile_state* state, uint16_t name);

// The names of one loaded file's contexts under its prefix:
// "$top_level_main" and references to other files stay as they are; any
// other name gets the prefix. Each name is prefixed once: the file's
// patterns name the same contexts over and over.
struct context_name_prefixer {
    substring prefix;
    string_table* table;
    text_id_map<uint16_t> prefixed = {};
    std::string buffer = {};

    uint16_t name(uint16_t name);
    // A context's own name, always prefixed.
    uint16_t context(uint16_t name);
    void patterns(std::vector<PatternDefinition>* patterns);

private:
    bool kept(uint16_t name) const;  // a name that is not prefixed
    uint16_t with_prefix(uint16_t name);
};

// The stand-in for a file that cannot be read.
SyntaxDefinition plain_text_fallback_definition(string_table* table);
