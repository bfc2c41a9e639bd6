#pragma once
// A compiled syntax written out as text, so that two syntaxes can be
// compared field by field: its contexts with their scopes and patterns
// (targets by index, scopes by text), its names, sources, branch point
// names and root scope. And a text lexed with it, token by token.

#include <algorithm>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lex_line.h"

namespace compiler_test {

inline std::string scope_of(ScopeName const* scope) { return scope ? "'" + scope->text().str() + "'" : "-"; }

inline std::string dump_pattern(CompiledSyntax const& syntax, CompiledPattern const& p) {
    std::string out = "  p" + std::to_string(p.action) + " scope=" + scope_of(p.scope) + " text=" + p.scope_text +
                      " clear=" + std::to_string(p.scope_clear) + " pop=" + std::to_string(p.pop_count) +
                      " branch=" + std::to_string(p.branch_id) + " caps=";
    for (size_t i = 0; i < p.captures.size(); ++i)
        out += scope_of(p.captures[i]) + "/" + (i < p.capture_texts.size() ? p.capture_texts[i] : "?") + ",";
    out += " to=";
    for (CompiledContext const* c : p.contexts) out += std::to_string(c->index) + ",";
    if (p.embed) {
        EmbedAction const& e = *p.embed;
        out += " embed=" + e.target_reference + " escape=" +
               (e.escape_id >= 0 ? syntax.regex_texts[static_cast<size_t>(e.escape_id)] : std::string("-")) +
               " escope=" + scope_of(e.escape_scope) + " escope2=" + scope_of(e.embed_scope) + " ecaps=";
        for (ScopeName const* c : e.escape_captures) out += scope_of(c) + ",";
    }
    return out + "\n";
}

// Contexts up to `last` (all when -1).
inline std::string dump_syntax(CompiledSyntax const& syntax, int32_t last = -1) {
    if (last < 0) last = static_cast<int32_t>(syntax.contexts.size()) - 1;
    std::string out = "root " + (syntax.root_state ? scope_of(syntax.root_state->scope) : std::string("none")) +
                      " blank " + std::to_string(syntax.blank_context) + " own " +
                      std::to_string(syntax.last_own_context) + "\n";
    for (auto const& context : syntax.contexts) {
        CompiledContext const& c = *context;
        if (c.index > last) break;
        // A set built when first searched shows as it will be.
        PatternRegexSet regexes = c.regexes;
        build_deferred_regex_set(&regexes);
        out += "context " + std::to_string(c.index) + " inner=" + scope_of(c.inner_scope) + " meta=" +
               scope_of(c.meta_scope) + " clear=" + std::to_string(c.clear_scopes) + " v" + std::to_string(c.version) +
               " backrefs=" + std::to_string(c.has_back_references) + " anchor_at_entry=" +
               std::to_string(c.anchor_at_entry) + " entry=" + std::to_string(c.has_entry_scope) +
               scope_of(c.entry_scope) + " built=" + std::to_string(regexes.built) + " own=" +
               std::to_string(regexes.all_own) + " slots=" + std::to_string(regexes.capture_slots) + "\n";
        for (regex_list_entry const& r : c.regex_texts)
            out += "  /" + r.text + "/ " + std::to_string(r.flag) + " " + std::to_string(r.capture_limit) + "\n";
        for (pop_pattern const& pop : c.pops) out += "  pops " + std::to_string(pop.pattern) + "x" + std::to_string(pop.count) + "\n";
        for (CompiledPattern const& p : c.patterns) out += dump_pattern(syntax, p);
    }
    std::vector<std::string> lines;
    for (auto const& [name, index] : syntax.context_index)
        if (index <= last) lines.push_back("name " + name + "=" + std::to_string(index));
    for (auto const& [file, list] : syntax.context_sources)
        for (auto const& [index, location] : list)
            if (index <= last)
                lines.push_back("source " + file + " " + std::to_string(index) + "@" + std::to_string(location.row) +
                                ":" + std::to_string(location.column));
    std::sort(lines.begin(), lines.end());
    for (std::string const& line : lines) out += line + "\n";
    for (auto const& [id, name] : syntax.branch_point_names) out += "branch " + std::to_string(id) + "=" + name + "\n";
    return out;
}

// The text lexed line by line from the syntax's main context; a line a
// branch point sends back is lexed again from where it failed no further
// than the line's start, which both sides of a comparison do alike.
inline std::string lexed_tokens(CompiledSyntax& syntax, std::string const& text) {
    std::u32string const all = convert_utf8_to_utf32(text);
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    lexer_context context = syntax.main_context;
    for (size_t line = 0; line < all.size();) {
        size_t const next = std::min(all.find(U'\n', line), all.size() - 1) + 1;
        branches.after_restart(static_cast<int64_t>(line));
        branches.clear_failure();
        context = lex_line(&scratch, context, all.data() + line, all.data() + next, &tokens,
                           static_cast<int64_t>(line), &branches, nullptr);
        line = next;
    }
    std::string out;
    for (LexedToken const& token : tokens)
        out += "'" + convert_utf32_to_utf8(token.characters) + "'=" + scope_of(token.scope) + "\n";
    return out;
}

}  // namespace compiler_test
