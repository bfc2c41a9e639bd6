/*
 * Builds a syntax definition in stages that depend on each other: the YAML is parsed, the header
 * and version are read, the base files are loaded into a chain behind this file's root, and
 * variables and contexts are then taken from the whole chain. Each stage returns its error at
 * once, so a later one can rely on what the earlier ones checked. Texts become ids in the shared
 * string table, whose capacity is tested once at the end.
 */
#include "tandril/text/lexer/corvane_syntax_reader.h"

#include "core/error.h"
#include "tandril/text/lexer/base_syntax_chain.h"
#include "tandril/text/lexer/context_entries_reader.h"
#include "tandril/text/lexer/parse_yaml.h"
#include "tandril/text/lexer/syntax_context_preparation.h"
#include "tandril/text/lexer/syntax_value_access.h"

namespace {

// True when the file has a "scope" string of its own.
bool read_header(value const& root, string_table* table, SyntaxDefinition* definition) {
    // A header key of another type is ignored. "name" and "symbol_name"
    // each keep their own text.
    get_located_string_member(root, "name", table, &definition->name);
    get_located_string_member(root, "symbol_name", table, &definition->symbol_name);
    get_located_string_member(root, "first_line_match", table, &definition->first_line_match);
    bool has_scope = get_located_string_member(root, "scope", table, &definition->scope);
    get_located_string_list_member(root, "file_extensions", table, &definition->file_extensions);
    get_located_string_list_member(root, "hidden_file_extensions", table, &definition->hidden_file_extensions);
    read_extends(root, table, &definition->extends);
    value const* hidden = nullptr;
    // Without a boolean here the definition keeps its default.
    if (root.find_member("hidden", &hidden) && hidden->kind() == vkBOOL) definition->hidden = hidden->as_bool();
    return has_scope;
}

}  // namespace

parse_result<value> parse_corvane_syntax_text(substring text, substring path) {
    parse_result<value> parsed = parse_yaml(text);
    if (!parsed.ok()) {
        error failure;
        failure.action = "parse corvane-syntax";
        failure.message = parsed.error().message;
        // The path and position become part of the formatted message, which is why the returned
        // error carries an empty location and file.
        failure.add_context(path.str(), parsed.error().location.row, parsed.error().location.column);
        return parse_error{{}, {}, failure.format()};
    }
    if (parsed.value().kind() != vkOBJECT) {
        return parse_error{location_of(parsed.value()), path.str(), "top level value must be a map"};
    }
    return parsed;
}

parse_result<SyntaxDefinition> build_syntax_definition(SyntaxCompileContext* context, string_table* table,
                                                       substring text, substring path) {
    // This id is the source of entries that name none of their own, in inherited contexts too.
    uint16_t const source = text_id(table, path);
    parse_result<value> root = parse_corvane_syntax_text(text, path);
    if (!root.ok()) return root.error();

    SyntaxDefinition definition;
    bool const has_scope = read_header(root.value(), table, &definition);
    long const version = read_version(root.value());
    // The range is checked on the long, before the cast to eight bits; a version of 257 would
    // otherwise become 1.
    if (version != 1 && version != 2) return parse_error{location_of(root.value()), path.str(), "version must be 1 or 2"};
    definition.version = static_cast<uint8_t>(version);

    syntax_chain chain;
    // The root is moved away here, so the header and version have to be read before this line.
    chain.roots.push_back(std::move(root.value()));
    chain.files.push_back(path.str());
    if (auto e = load_base_syntaxes(context, table, definition.extends, &chain)) return *e;
    if (auto e = check_chain_versions(chain, version)) return *e;
    if (auto e = gather_variables(chain, table, &definition.variables)) return *e;
    // The scope must come from this file itself, since read_header saw only its root. The refusal
    // waits until the bases are loaded, so an error in a base file is reported first.
    if (!has_scope) {
        return parse_error{{}, path.str(), "missing required key scope"};
    }
    parse_result<prepared_contexts> prepared = prepare_contexts(&chain);
    if (!prepared.ok()) return prepared.error();

    // One set serves all contexts, because branch point names belong to the whole definition.
    branch_point_set branch_points;
    for (auto const& [name, list] : prepared.value().contexts->as_object()) {
        if (list.kind() != vkARRAY) return parse_error{location_of(list), {}, "patterns must be a vector"};
        // The empty text has no id of its own: it would take the one that
        // means "no name".
        if (name.empty()) {
            return parse_error{location_of(list), chain.files[prepared.value().defining_file(name)],
                               "a context name must not be empty"};
        }
        auto context_definition = std::make_unique<ContextDefinition>();
        // An inherited context is recorded under the file of the chain that defined it, not under
        // the file being read.
        context_definition->file = text_id(table, chain.files[prepared.value().defining_file(name)]);
        context_definition->location = location_of(list);
        context_definition->version = definition.version;
        if (auto e = read_context_entries(source, list, &context_definition->patterns, context_definition.get(),
                                          &branch_points, table)) {
            return *e;
        }
        // The map keeps a plain pointer and context_storage owns the object. The pointer has to be
        // taken before the move on the next line empties context_definition; the object itself
        // stays where it is.
        definition.contexts.insert({text_id(table, name), context_definition.get()});
        definition.context_storage.push_back(std::move(context_definition));
    }
    // A full table hands out no more ids, so some text may have been lost.
    if (table->size() >= string_table::no_id16) {
        return parse_error{{}, path.str(), "the syntax holds more distinct texts than one compile can number"};
    }
    return definition;
}

parse_result<SyntaxDefinition> read_corvane_syntax(SyntaxCompileContext* context, string_table* table,
                                                   substring path) {
    std::string text;
    if (!read_syntax_resource(context, path, &text)) return parse_error{{}, {}, "Unable to read " + path.str()};
    return build_syntax_definition(context, table, text, path);
}
