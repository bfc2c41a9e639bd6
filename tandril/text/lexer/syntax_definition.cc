/*
 * Tells generated context names from their spelling, and checks a finished definition against the
 * string table it was read with. check_syntax_definition goes through header texts, contexts and
 * variables, handing each context's patterns to check_pattern, which recurses into with_prototype.
 * An empty string means no problem; the first message found is passed straight up, with the
 * context's name put in front on the way.
 */
#include "tandril/text/lexer/syntax_definition.h"

#include <cstring>

namespace {

// Absent texts pass, so a place that requires a text has to test for no_text itself. A table of
// size 3 accepts ids 0 to 2.
bool issued(string_table const& table, uint16_t id) { return id == no_text || id < table.size(); }

std::string check_text(LocatedString const& text, string_table const& table, char const* what) {
    return issued(table, text.id) ? std::string() : std::string(what) + " has an id the table never issued";
}

std::string check_pattern(PatternDefinition const& p, string_table const& table) {
    for (auto const* text : {&p.match, &p.scope, &p.embed_scope, &p.escape, &p.branch_point, &p.include}) {
        if (std::string problem = check_text(*text, table, "a pattern text"); !problem.empty()) return problem;
    }
    if (!issued(table, p.source)) return "a pattern's source has an id the table never issued";
    // The lists are indexed by group number and include group 0, so 257 entries is the longest
    // allowed, its last index being 256.
    if (p.captures.size() > max_capture_group + 1 || p.escape_captures.size() > max_capture_group + 1) {
        return "a pattern names a capture group above 256";
    }
    // The action is unsigned, so the upper bound alone is enough.
    if (p.action > action_fail) return "a pattern has the unknown action " + std::to_string(p.action);
    if (p.kind == PatternDefinition::kind_include) {
        if (p.include.id == no_text) return "an include has no text";
        if (p.action != action_none) return "an include has an action";
    } else if (p.kind != PatternDefinition::kind_match) {
        return "a pattern has the unknown kind " + std::to_string(p.kind);
    }
    if (p.pop < 0) return "a pattern pops a negative count";
    for (PatternDefinition const& inner : p.with_prototype) {
        if (std::string problem = check_pattern(inner, table); !problem.empty()) return problem;
    }
    return {};
}

}  // namespace

// The marker may stand anywhere in the name, not just at its start.
bool is_anonymous_context_name(substring name) { return name.find(substring("#anon_")) != nullptr; }

bool is_file_context_reference(substring name) { return name.begins_with("Packages/") && name.find('#'); }

// Wants exactly 32 characters before the "::", counted from the start or from just after a '#'.
// With the '#' at index 5 the colons must be at 38, leaving indices 6 to 37. The characters
// themselves are not examined.
bool is_hashed_context_name(substring name) {
    char const* colons = name.find(substring("::"));
    if (!colons) return false;
    char const* hash = name.find('#');
    long p = colons - name.begin;
    return hash ? p == (hash - name.begin) + 33 : p == 32;
}

std::string check_syntax_definition(SyntaxDefinition const& definition, string_table const& table) {
    if (definition.version != 1 && definition.version != 2) {
        return "the version is " + std::to_string(definition.version);
    }
    for (auto const* text : {&definition.name, &definition.symbol_name, &definition.first_line_match,
                             &definition.scope}) {
        if (std::string problem = check_text(*text, table, "a header text"); !problem.empty()) return problem;
    }
    for (auto const& [id, context] : definition.contexts) {
        std::string name = table.string16(id).str();
        if (id == no_text || !issued(table, id)) return "a context name has an id the table never issued";
        if (!context) return "context " + name + " is missing";
        bool owned = false;
        // Compares addresses, since the map holds plain pointers and context_storage is what keeps
        // them alive.
        for (auto const& stored : definition.context_storage) owned = owned || stored.get() == context;
        if (!owned) return "context " + name + " is not owned by the definition";
        if (!issued(table, context->file) || !issued(table, context->meta_prototype)) {
            return "context " + name + " has an id the table never issued";
        }
        // The cache stores the version per context only and restores the definition's from one of
        // them, which relies on all of them agreeing.
        if (context->version != definition.version) return "context " + name + " has another version";
        for (PatternDefinition const& p : context->patterns) {
            if (std::string problem = check_pattern(p, table); !problem.empty()) return "context " + name + ": " + problem;
        }
    }
    // Catches stored contexts that no name leads to, such as 3 stored for 2 names.
    if (definition.context_storage.size() != definition.contexts.size()) {
        return std::to_string(definition.context_storage.size()) + " contexts are stored for " +
               std::to_string(definition.contexts.size()) + " names";
    }
    for (auto const& [id, text] : definition.variables) {
        if (!issued(table, id) || !issued(table, text.id)) return "a variable has an id the table never issued";
    }
    return {};
}
