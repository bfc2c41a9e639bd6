#pragma once
// CompiledSyntax: the compiled form of one syntax definition, shared by every
// buffer that uses it (under its handle's mutex). It only grows: contexts of
// files it embeds, specialised copies of contexts, lexer states, lex-time
// regex texts and scope paths are added while lexing and live until it goes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tandril/text/lexer/compiled_context.h"
#include "tandril/text/lexer/lexer_context.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/pattern_regex_set.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/lexer/source_location.h"
#include "tandril/text/lexer/syntax_lexer.h"

class CompiledSyntax {
public:
    explicit CompiledSyntax(std::string path);
    CompiledSyntax(CompiledSyntax const&) = delete;
    CompiledSyntax& operator=(CompiledSyntax const&) = delete;
    ~CompiledSyntax();

    // The resource path the syntax was compiled from.
    std::string path;
    // Scope paths of the syntax's tokens, states, contexts and patterns.
    ScopeNameTable scope_names;
    // Where lexing of a text starts, and what an empty text is in.
    lexer_context main_context = nullptr;
    // The rules lex_line runs for the syntax's contexts; null for a syntax
    // without rules, whose lines become plain tokens. Not owned.
    syntax_lexer* lexer = nullptr;

    // The compiled contexts; a context's index is its place here. The
    // syntax's own file comes first, up to last_own_context.
    std::vector<std::unique_ptr<CompiledContext>> contexts;
    // Reference names (path "#" name, path "__missing_context__",
    // "__blank__") to context indexes.
    std::unordered_map<std::string, int32_t> context_index;
    int32_t last_own_context = -1;
    int32_t blank_context = -1;
    // The bottom of every context stack, made with the first contexts.
    std::unique_ptr<LexerState> root_state;
    // Loads the file an embed refers to into this syntax and binds the
    // pattern; null when the syntax cannot load more.
    std::function<void(CompiledSyntax&, CompiledPattern&)> load_reference;
    // Copies of contexts with their back-references filled in, by context
    // index and captured texts.
    std::unordered_map<std::string, int32_t> specialised_contexts;
    // Regex texts compiled while lexing (escapes, filled back-references).
    std::vector<std::string> regex_texts;
    std::unordered_map<std::string, int32_t> regex_text_ids;
    regex_program_cache program_cache;
    uint32_t max_branch_id = 0;
    // Branch point ids to names: the bare name for the own file's, the
    // file's path, "#" and the name for a file loaded later.
    std::map<uint32_t, std::string> branch_point_names;
    // 1 when read from a compiled-syntax cache file.
    uint8_t from_cache = 0;
    // The highest regex text and scope path ids of the syntax as built;
    // what lexing adds above them is not cached. -1: none. Building one of
    // its own contexts when first entered moves the scope paths' up to all
    // made so far.
    int32_t last_cached_regex_text = -1;
    int32_t last_cached_scope_path = -1;
    // The linked records of the files whose contexts are built when first
    // entered, and the lock of those builds.
    std::vector<std::unique_ptr<context_build_source>> build_sources;
    std::mutex context_build_mutex;
    // The programs started ahead for contexts not yet built, by the hash of
    // their lists, so that contexts with equal lists share one compile.
    // Under context_build_mutex.
    std::unordered_map<uint64_t, std::vector<SP<regex_program_ahead>>> programs_ahead;
    // Where each file's contexts were defined, sorted by index.
    std::unordered_map<std::string, std::vector<std::pair<int32_t, source_location>>> context_sources;

    // Keys the match caches of a line; moved on before every line and after
    // every escape or restart inside one. Never 0.
    uint32_t line_generation = 1;
    uint32_t next_line_generation() {
        if (++line_generation == 0) line_generation = 1;
        return line_generation;
    }

    // The id of a lex-time regex text, added when new.
    int32_t intern_regex_text(std::string const& text);
    // Keys the levels embeds push: one per embed pattern and escape text,
    // since two embeds with the same escape may scope their text apart.
    std::map<std::pair<EmbedAction const*, int32_t>, int32_t> embed_levels;
    int32_t embed_level_id(EmbedAction const* embed, int32_t escape_id);
    // The root state's context has no patterns (plain text).
    bool is_empty() const;
    // Appends a context without patterns under prefix + name.
    int32_t add_empty_context(std::string const& prefix, std::string const& name, ScopeName const* scope);
};
