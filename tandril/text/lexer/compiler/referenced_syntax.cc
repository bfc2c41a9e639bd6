/*
 * Brings the contexts of another syntax file into the running compile. A reference is split into
 * file and context name, the file is read, its names are put under the file's prefix, its
 * variables are expanded, and its contexts are adopted into the compile state. The order matters:
 * main is completed while it still has its plain name, and the texts are expanded before adoption.
 * Names already worked out are remembered, per file in context_name_prefixer and per compile in
 * the state.
 */
#include "tandril/text/lexer/compiler/referenced_syntax.h"

#include <string>
#include <utility>

#include "core/log.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_texts.h"
#include "tandril/text/lexer/compiler/name_order.h"
#include "tandril/text/lexer/compiler/pattern_variables.h"
#include "tandril/text/lexer/context_reference.h"
#include "tandril/text/lexer/read_ahead_plists.h"
#include "tandril/text/lexer/syntax_definition_cache.h"

namespace {

ContextDefinition& main_context_of(SyntaxDefinition* definition) {
    unsigned found = definition->contexts.find(main_context_id);
    if (found != definition->contexts.end().position()) return *definition->contexts.at(found).second;
    // A damaged cache could lack it; the file then enters an empty main.
    definition->context_storage.push_back(std::make_unique<ContextDefinition>());
    // The storage owns the context and the map holds a bare pointer, so the context is stored
    // first.
    definition->contexts.insert({main_context_id, definition->context_storage.back().get()});
    return *definition->context_storage.back();
}

void log_unreadable(compile_state const& state, substring file, parse_error const& failure) {
    log_helper line;
    line << "Error loading " << file.str() << ": " << to_string(failure);
    std::string const compiled = main_syntax_path(*state.context);
    if (!compiled.empty()) line << " in " << compiled;
}

}  // namespace

parse_result<SyntaxDefinition> read_definition_to_resolve(SyntaxCompileContext* context, substring reference,
                                                          string_table* table, bool read_ahead) {
    // The counter tells a parsed definition from a cached one: if it goes from 3 to 4 during the
    // read, this file was parsed.
    unsigned long const parsed = context->parsed_definitions;
    auto read = read_syntax_definition(context, reference, table);
    if (read_ahead && read.ok() && context->parsed_definitions > parsed)
        read_ahead_referenced_plists(context, read.value(), *table);
    return read;
}

// Kept names are stored too, mapped to themselves, so the check for an external reference runs
// once per name.
uint16_t context_name_prefixer::name(uint16_t name) {
    if (unsigned const found = prefixed.find(name); found != prefixed.end().position()) return prefixed.at(found).second;
    uint16_t const full_name = kept(name) ? name : with_prefix(name);
    prefixed.insert({name, full_name});
    return full_name;
}

// An entry mapped to itself records how references treat the name, not what the context is called.
// If a pattern has named "$top_level_main", the entry holds that text, yet a context defined under
// it still becomes prefix plus "$top_level_main".
uint16_t context_name_prefixer::context(uint16_t name) {
    if (unsigned const found = prefixed.find(name); found != prefixed.end().position()) {
        uint16_t const full_name = prefixed.at(found).second;
        return full_name == name ? with_prefix(name) : full_name;
    }
    uint16_t const full_name = with_prefix(name);
    // References met later name the context too.
    if (!kept(name)) prefixed.insert({name, full_name});
    return full_name;
}

bool context_name_prefixer::kept(uint16_t name) const {
    return name == top_level_main_id || is_external_reference(table->string16(name)).external;
}

uint16_t context_name_prefixer::with_prefix(uint16_t name) {
    substring const text = table->string16(name);
    // Both parts are copied out before interning adds to the table that `text` points into. The
    // buffer is reused from name to name.
    buffer.assign(prefix.begin, prefix.end);
    buffer.append(text.begin, text.end);
    return intern_text(table, substring(buffer));
}

// An include carries one name; a match entry has its targets and, at any depth, the entries of its
// with_prototype.
void context_name_prefixer::patterns(std::vector<PatternDefinition>* patterns) {
    for (PatternDefinition& pattern : *patterns) {
        if (pattern.kind == PatternDefinition::kind_include) {
            pattern.include.id = name(pattern.include.id);
            continue;
        }
        for (LocatedString& target : pattern.targets) target.id = name(target.id);
        this->patterns(&pattern.with_prototype);
    }
}

parse_result<uint16_t> referenced_context_name(compile_state* state, uint16_t name) {
    if (unsigned const found = state->context_names.find(name); found != state->context_names.end().position())
        return state->context_names.at(found).second;
    uint16_t full_name = name;
    if (is_external_reference(state->table->string16(name)).external) {
        auto loaded = load_referenced_syntax(state, name);
        if (!loaded.ok()) return loaded.error();
        full_name = loaded.value();
    }
    // Stored after a successful load, so a failure is not remembered as an answer.
    state->context_names.insert({name, full_name});
    return full_name;
}

SyntaxDefinition plain_text_fallback_definition(string_table* table) {
    SyntaxDefinition definition;
    definition.scope.id = intern_text(table, "text.plain");
    definition.context_storage.push_back(std::make_unique<ContextDefinition>());
    definition.contexts.insert({main_context_id, definition.context_storage.back().get()});
    return definition;
}

parse_result<uint16_t> load_referenced_syntax(compile_state* state, uint16_t reference) {
    string_table* table = state->table;
    substring const text = table->string16(reference);
    context_reference_parts const parts = split_context_reference(text);
    std::string const main_name = parts.file.str() + "#main";
    // The prefix is a view of main_name with the "#" included: file "scope:a" gives the 8 bytes
    // "scope:a#". main_name must therefore stay unchanged while `names` is in use.
    substring const prefix(main_name.data(), main_name.data() + parts.file.length() + 1);
    // A reference that names its context is the full name already: most are
    // a loaded file's own names, met again in every pattern naming them.
    uint16_t const full_name =
        parts.file.length() < text.length() ? reference : intern_text(table, prefix.str() + parts.name.str());
    // The prefixed main stands for the whole file being loaded. This is why main_context_of makes
    // one when it is lacking, and why an unreadable file is not read again at the next reference.
    // The named context itself is not checked here.
    if (state->find(intern_text(table, substring(main_name)))) return full_name;

    auto read = read_definition_to_resolve(state->context, parts.file, table, true);
    SyntaxDefinition definition;
    if (read.ok()) {
        definition = std::move(read.value());
    } else {
        log_unreadable(*state, parts.file, read.error());
        definition = plain_text_fallback_definition(table);
    }
    // Has to come before the prefixing, which changes the key main is found under.
    ContextDefinition& main = main_context_of(&definition);
    main.meta_content_scope = definition.scope;
    main.generated = true;

    context_name_prefixer names{prefix, table};
    // The contexts are keyed by name, so the renamed ones go into a second map that then replaces
    // the first.
    text_id_map<ContextDefinition*> prefixed;
    for (auto const& [name, context] : definition.contexts) {
        names.patterns(&context->extra_patterns);
        if (context->meta_prototype != no_text) context->meta_prototype = names.name(context->meta_prototype);
        names.patterns(&context->patterns);
        prefixed.insert({names.context(name), context});
    }
    definition.contexts = std::move(prefixed);

    // Sorted by the prefixed names, so which variable failure is reported first does not depend on
    // the map's order.
    auto const contexts = in_name_order(definition.contexts, *table);
    if (auto failure = expand_definition_patterns(contexts, collect_variables(definition), table)) return *failure;
    adopt_contexts(state, &definition, contexts);
    return full_name;
}
