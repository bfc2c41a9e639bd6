/*
 * Tests a syntax file's regexes one by one against the own engine and lists those it rejects.
 * Variables are tested first, then the match patterns of each context with their with_prototype
 * patterns, both in name order. Every text is expanded with placeholders before its test, so a
 * fault inside a variable's value is not reported again at each use. A rejected regex becomes a
 * list entry, while a failed read or expansion ends the run with an error.
 */
#include "tandril/text/lexer/compiler/incompatible_syntax_patterns.h"

#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_texts.h"
#include "tandril/text/lexer/compiler/name_order.h"
#include "tandril/text/lexer/compiler/pattern_variables.h"
#include "tandril/text/lexer/syntax_definition_cache.h"
#include "tandril/text/uregex/back_references.h"
#include "tandril/text/uregex/engine/interface/compile_regex.h"

namespace {

void check_pattern_compiles(std::vector<PatternIncompatibility>* out, LocatedString const& regex,
                            string_table const& table, RegexCompileCache* cache) {
    substring const text = table.string16(regex.id);
    // As the lexer compiles it: atomic groups and possessive repeats go to Oniguruma.
    regex_parse_result const parsed = parse_regex(text, REGEX_REFUSE_ATOMIC, -1, *cache);
    if (!parsed.root) {
        // Only the column is shifted: a regex located at row 4, column 7 is reported at 4, 6.
        out->push_back({{regex.location.row, regex.location.column - 1}, {parsed.error_line, parsed.error_column},
                        parsed.error_text});
        return;
    }
    RegexProgram program;
    std::string message;
    int line = 0;
    int column = 0;
    // A regex that parses can still fail to compile, so this second step has its own message and
    // place. Parse failures have returned above, which keeps it to one entry for each regex.
    if (compile_regex(program, cache, text.begin, text.end, &message, &line, &column)) return;
    out->push_back({{regex.location.row, regex.location.column - 1}, {line, column}, message});
}

}  // namespace

bool pops_with_back_reference(PatternDefinition const& pattern, string_table const& table) {
    return pattern.pop >= 1 && has_back_reference(table.string16(pattern.match.id));
}

parse_result<std::vector<PatternIncompatibility>> incompatible_syntax_patterns(SyntaxCompileContext* context,
                                                                               substring path) {
    std::vector<PatternIncompatibility> out;
    // The dot is sought in the last path component alone, so "a.b/readme" counts as having no
    // extension.
    substring const last = path.rfind('/') ? substring(path.rfind('/') + 1, path.end) : path;
    char const* dot = last.rfind('.');
    if (!dot || substring(dot + 1, last.end).compare("corvane-syntax") != 0) return out;

    string_table table;
    make_compile_string_table(&table);
    auto read = read_syntax_definition(context, path, &table);
    if (!read.ok()) return read.error();
    SyntaxDefinition& definition = read.value();
    RegexCompileCache cache;

    variable_map placeholders;
    // The run is one longer than the use it replaces: "{{ident}}" has nine characters and becomes
    // ten underscores. Placeholders contain no uses themselves, so variables that refer to each
    // other in a cycle still expand.
    for (auto const& [name, value] : definition.variables)
        placeholders.insert({name, intern_text(&table, std::string(table.string16(name).length() + 5, '_'))});
    for (auto const& [name, value] : in_name_order(definition.variables, table)) {
        auto expanded = expand_pattern_text(value, placeholders, &table);
        if (!expanded.ok()) return expanded.error();
        LocatedString const tested{expanded.value(), value.location};
        definition.variables.insert({name, tested});
        check_pattern_compiles(&out, tested, table, &cache);
    }

    auto test = [&](PatternDefinition& pattern) -> std::optional<parse_error> {
        // The kind is tested here as well as in the loop below, because with_prototype lists reach
        // this lambda unfiltered.
        if (pattern.kind != PatternDefinition::kind_match || pops_with_back_reference(pattern, table)) return std::nullopt;
        auto expanded = expand_pattern_text(pattern.match, placeholders, &table);
        if (!expanded.ok()) return expanded.error();
        pattern.match.id = expanded.value();
        check_pattern_compiles(&out, pattern.match, table, &cache);
        return std::nullopt;
    };
    for (auto const& [name, context_definition] : in_name_order(definition.contexts, table)) {
        for (PatternDefinition& pattern : context_definition->patterns) {
            if (pattern.kind != PatternDefinition::kind_match) continue;
            // A failure here means the text could not be expanded; it discards the entries
            // collected so far.
            if (auto failure = test(pattern)) return *failure;
            for (PatternDefinition& inner : pattern.with_prototype)
                if (auto failure = test(inner)) return *failure;
        }
    }
    return out;
}
