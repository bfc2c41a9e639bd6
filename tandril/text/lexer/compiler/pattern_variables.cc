/*
 * Rewrites the match and escape texts of patterns so that each id names the expanded regex. The
 * walk runs from contexts to patterns to nested with_prototype entries, and expand_pattern_text
 * does the work for one text. Expanded texts are interned in the same table, so ids stay
 * comparable across the compile.
 */
#include "tandril/text/lexer/compiler/pattern_variables.h"

#include <string>
#include <string_view>

#include "tandril/text/lexer/compiler/compile_texts.h"

variable_map collect_variables(SyntaxDefinition const& definition) {
    variable_map variables;
    for (auto const& [name, value] : definition.variables) variables.insert({name, value.id});
    return variables;
}

parse_result<uint16_t> expand_pattern_text(LocatedString const& text, variable_map const& variables,
                                           string_table* table) {
    // Only "{{" begins a use, so a text without one that fits the bound is
    // its own expansion (property-list grammars have no variables at all).
    substring const source = table->string16(text.id);
    // A text over the bound goes to the expander even when it has no braces.
    if (source.length() <= max_expanded_regex_bytes &&
        std::string_view(source.begin, source.length()).find("{{") == std::string_view::npos)
        return text.id;
    std::string expanded;
    substring missing;
    if (expand_regex_variables(variables, table->string16(text.id), &expanded, *table, &missing))
        return intern_text(table, expanded);
    // Two failures share one false result: `missing` is set when a name was not found, and left
    // null when a variable leads back to itself.
    if (missing.begin) return parse_error{{}, "", "missing variable " + missing.str()};
    return parse_error{text.location, "", "recursive variable reference"};
}

std::optional<parse_error> expand_pattern(PatternDefinition* pattern, variable_map const& variables,
                                          string_table* table) {
    if (pattern->kind == PatternDefinition::kind_include) return std::nullopt;
    // An id is replaced once its own text has expanded, so a failure in the escape leaves the
    // match already rewritten.
    for (LocatedString* text : {&pattern->match, &pattern->escape}) {
        auto expanded = expand_pattern_text(*text, variables, table);
        if (!expanded.ok()) return expanded.error();
        text->id = expanded.value();
    }
    for (PatternDefinition& inner : pattern->with_prototype)
        if (auto failure = expand_pattern(&inner, variables, table)) return failure;
    return std::nullopt;
}

std::optional<parse_error> expand_definition_patterns(
    std::vector<std::pair<uint16_t, ContextDefinition*>> const& contexts, variable_map const& variables,
    string_table* table) {
    for (auto const& [name, context] : contexts) {
        for (auto* list : {&context->patterns, &context->extra_patterns})
            for (PatternDefinition& pattern : *list)
                if (auto failure = expand_pattern(&pattern, variables, table)) return failure;
    }
    return std::nullopt;
}
