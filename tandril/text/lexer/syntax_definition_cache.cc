/*
 * Loads a syntax definition by reference, from its cache file when the recorded dependencies still
 * hold and otherwise by parsing the source and saving the result. A cache file holds the
 * dependencies first and the definition's body after them. Ids mean something only within one
 * string table, so texts are written out as bytes and interned again into the caller's table on
 * reading. The body has no field tags: the write functions and body_reader must handle the same
 * fields in the same order and widths. A body that fails to read is not reported, and the source
 * is parsed instead.
 */
#include "tandril/text/lexer/syntax_definition_cache.h"

#include <memory>
#include <string>

#include "core/path_functions.h"
#include "tandril/text/lexer/compiled_cache_path.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tandril/text/lexer/read_tmlanguage.h"
#include "tandril/text/lexer/syntax_dependencies.h"

namespace {

// The size limit handed to read_cache_file, 1 GiB.
constexpr unsigned long max_cache_bytes = 0x40000000;
// with_prototype lists nest; a writer never nests deeper than a file could.
constexpr int max_pattern_depth = 512;

void write_text(binary_output_stream& out, uint16_t id, string_table const& table) { out << table.string16(id); }

void write_located(binary_output_stream& out, LocatedString const& text, string_table const& table) {
    write_text(out, text.id, table);
    out << text.location.row << text.location.column;
}

void write_located_list(binary_output_stream& out, std::vector<LocatedString> const& list, string_table const& table) {
    out << static_cast<uint32_t>(list.size());
    for (LocatedString const& text : list) write_located(out, text, table);
}

void write_patterns(binary_output_stream& out, std::vector<PatternDefinition> const& patterns,
                    string_table const& table) {
    out << static_cast<uint32_t>(patterns.size());
    for (PatternDefinition const& p : patterns) {
        // The kind decides the layout that follows. An include stores just its source, text and
        // apply_prototype, so its other fields come back as defaults.
        out << static_cast<uint32_t>(p.kind == PatternDefinition::kind_match ? 0 : 1);
        write_text(out, p.source, table);
        if (p.kind != PatternDefinition::kind_match) {
            write_located(out, p.include, table);
            out << p.apply_prototype;
            continue;
        }
        write_located(out, p.match, table);
        write_located(out, p.scope, table);
        write_located_list(out, p.captures, table);
        // One byte is enough for the actions 0 to 6; the reader widens it again.
        out << static_cast<uint8_t>(p.action);
        write_located_list(out, p.targets, table);
        // Nested lists use this same format, so the reader has to recurse at exactly this point.
        write_patterns(out, p.with_prototype, table);
        write_located(out, p.embed_scope, table);
        write_located(out, p.escape, table);
        write_located_list(out, p.escape_captures, table);
        write_located(out, p.branch_point, table);
        out << p.pop;
    }
}

// body_reader::context reads these fields back in this order; a field added here must be added
// there at the same place.
void write_context(binary_output_stream& out, ContextDefinition const& c, string_table const& table) {
    write_text(out, c.file, table);
    out << c.location.row << c.location.column;
    write_located(out, c.meta_scope, table);
    write_located(out, c.meta_content_scope, table);
    write_patterns(out, c.extra_patterns, table);
    write_text(out, c.meta_prototype, table);
    write_patterns(out, c.patterns, table);
    out << c.clear_scopes << c.version << c.meta_include_prototype << c.meta_mode << c.generated;
}

// Reading: every step checks the stream, so the first inconsistency stops
// the whole body.
class body_reader {
public:
    // Borrows both the stream and the table, which must outlive the reader.
    body_reader(binary_input_stream& in, string_table* table) : in(in), table(table) {}

    // Empty bytes become no_text, in keeping with the rule that an empty text is stored as absent.
    bool text(uint16_t* id) {
        substring bytes;
        in >> bytes;
        *id = bytes.empty() ? no_text : table->intern16(bytes);
        return in.ok();
    }
    bool located(LocatedString* s) {
        if (!text(&s->id)) return false;
        in >> s->location.row >> s->location.column;
        return in.ok();
    }
    // A count of items of at least `smallest` bytes that the rest can hold.
    bool count(uint32_t* n, unsigned long smallest) {
        in >> *n;
        // Checked before the callers resize or loop, so a damaged count cannot ask for more items
        // than the remaining bytes could hold. With 100 bytes left and a smallest size of 8, a
        // count of 12 passes and 13 fails.
        if (in.ok() && *n <= in.remaining() / smallest) return true;
        // Marks the stream as failed, so later checks of it fail as well.
        in.fail();
        return false;
    }
    bool located_list(std::vector<LocatedString>* list) {
        uint32_t n;
        if (!count(&n, 8)) return false;
        list->resize(n);
        for (LocatedString& s : *list) {
            if (!located(&s)) return false;
        }
        return true;
    }
    // Depth is 0 for a context's own lists and grows by one per with_prototype level, so level 512
    // is still read and 513 is refused. That refusal does not mark the stream;
    // read_syntax_definition_body does so for the whole body.
    bool patterns(std::vector<PatternDefinition>* list, int depth) {
        uint32_t n;
        if (depth > max_pattern_depth || !count(&n, 8)) return false;
        list->resize(n);
        for (PatternDefinition& p : *list) {
            uint32_t kind;
            in >> kind;
            // Any nonzero number is taken as an include, matching the writer, which knows only 0
            // and 1.
            p.kind = kind == 0 ? PatternDefinition::kind_match : PatternDefinition::kind_include;
            if (!text(&p.source)) return false;
            if (p.kind == PatternDefinition::kind_include) {
                if (!located(&p.include)) return false;
                in >> p.apply_prototype;
                if (!in.ok()) return false;
                continue;
            }
            // Read through a byte of the written width. A number beyond the known actions gets
            // through here and is rejected later by check_syntax_definition.
            uint8_t action;
            if (!located(&p.match) || !located(&p.scope) || !located_list(&p.captures)) return false;
            in >> action;
            p.action = action;
            if (!located_list(&p.targets) || !patterns(&p.with_prototype, depth + 1) || !located(&p.embed_scope) ||
                !located(&p.escape) || !located_list(&p.escape_captures) || !located(&p.branch_point)) {
                return false;
            }
            in >> p.pop;
            if (!in.ok()) return false;
        }
        return true;
    }
    bool context(ContextDefinition* c) {
        if (!text(&c->file)) return false;
        in >> c->location.row >> c->location.column;
        if (!located(&c->meta_scope) || !located(&c->meta_content_scope) || !patterns(&c->extra_patterns, 0) ||
            !text(&c->meta_prototype) || !patterns(&c->patterns, 0)) {
            return false;
        }
        in >> c->clear_scopes >> c->version >> c->meta_include_prototype >> c->meta_mode >> c->generated;
        return in.ok();
    }

private:
    binary_input_stream& in;
    string_table* table;
};

// Fills an empty definition from the body alone; the dependencies must already have been consumed
// from the stream.
bool read_body(binary_input_stream& in, SyntaxDefinition* d, string_table* table) {
    body_reader read(in, table);
    if (!read.located(&d->name) || !read.located(&d->symbol_name) || !read.located(&d->first_line_match) ||
        !read.located(&d->scope) || !read.located_list(&d->file_extensions) ||
        !read.located_list(&d->hidden_file_extensions) || !read.located_list(&d->extends)) {
        return false;
    }
    in >> d->hidden;
    uint32_t n;
    if (!read.count(&n, 8)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t name;
        auto context = std::make_unique<ContextDefinition>();
        if (!read.text(&name) || !read.context(context.get())) return false;
        // A repeated name means a damaged body, since the writer takes names from a table that
        // holds each once.
        if (d->contexts.find(name) != d->contexts.end().position()) return false;
        // The map gets the plain pointer before ownership moves into context_storage. Moving the
        // unique_ptr, or the vector growing later, does not change the context's address.
        d->contexts.insert({name, context.get()});
        d->context_storage.push_back(std::move(context));
    }
    if (!read.count(&n, 8)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t name;
        LocatedString text;
        if (!read.text(&name) || !read.located(&text)) return false;
        if (d->variables.find(name) != d->variables.end().position()) return false;
        d->variables.insert({name, text});
    }
    // The definition's own version is not stored; every context carries
    // the same one.
    if (!d->contexts.empty()) d->version = d->contexts.begin()->second->version;
    // Leftover bytes count as failure too, as they show that writer and reader disagree about the
    // layout.
    return in.ok() && in.remaining() == 0;
}

}  // namespace

// Gives other code the pattern format alone, without the header and context tables around it.
void write_pattern_definitions(binary_output_stream& out, std::vector<PatternDefinition> const& patterns,
                               string_table const& table) {
    write_patterns(out, patterns, table);
}

// The definition's version is left out because its contexts carry it. Contexts and variables go
// out in table order, which carries no meaning, since the reader files them by name again.
void write_syntax_definition(binary_output_stream& out, SyntaxDefinition const& d, string_table const& table) {
    write_located(out, d.name, table);
    write_located(out, d.symbol_name, table);
    write_located(out, d.first_line_match, table);
    write_located(out, d.scope, table);
    write_located_list(out, d.file_extensions, table);
    write_located_list(out, d.hidden_file_extensions, table);
    write_located_list(out, d.extends, table);
    out << d.hidden;
    out << static_cast<uint32_t>(d.contexts.size());
    for (auto const& [name, context] : d.contexts) {
        write_text(out, name, table);
        write_context(out, *context, table);
    }
    out << static_cast<uint32_t>(d.variables.size());
    for (auto const& [name, text] : d.variables) {
        write_text(out, name, table);
        write_located(out, text, table);
    }
}

// A body must both parse and satisfy the definition's invariants. On false the definition may be
// partly filled and has to be discarded, while texts already interned stay in the table.
bool read_syntax_definition_body(binary_input_stream& in, SyntaxDefinition* definition, string_table* table) {
    if (read_body(in, definition, table) && check_syntax_definition(*definition, *table).empty()) return true;
    in.fail();
    return false;
}

parse_result<SyntaxDefinition> read_syntax_definition(SyntaxCompileContext* context, substring reference,
                                                      string_table* table) {
    auto found = find_syntax_file(context, reference);
    if (!found.ok()) return found.error();
    substring path = found.value();
    std::string cache_path = syntax_cache_path(path, ".cache");
    // An empty cache path turns caching off for this file, for reading and for writing.
    bool use_cache = context->use_cache && !cache_path.empty();
    if (use_cache) {
        std::string cached;
        if (context->resources->read_cache_file(cache_path, syntax_definition_cache_key, 0, &cached, max_cache_bytes)) {
            binary_input_stream in(cached.data(), cached.data() + cached.size());
            // This must run before the body is read, as it takes the dependency section off the
            // front of the stream.
            if (check_dependencies(context, in)) {
                // Local to this attempt, so a partly read definition is gone before the source is
                // parsed.
                SyntaxDefinition definition;
                if (read_syntax_definition_body(in, &definition, table)) return definition;
            }
        }
    }
    // Counts parses of source files; a definition returned from the cache does not reach this
    // line.
    ++context->parsed_definitions;
    // The temporary from take_read_ahead_plist lives until the end of this whole expression, so
    // the pointer from get() can be used throughout the read_tmlanguage call.
    parse_result<SyntaxDefinition> read = extension(path) == substring("corvane-syntax")
                                              ? read_corvane_syntax(context, table, path)
                                              : read_tmlanguage(context->resources, table, path,
                                                                take_read_ahead_plist(context, path).get());
    if (!read.ok()) return read;
    SyntaxDefinition& definition = read.value();
    // Falls back to the file's base name. It has to happen before the cache is written, because a
    // cached definition is returned above without passing through here.
    if (definition.symbol_name.id == no_text) {
        definition.symbol_name = LocatedString{table->intern16(base_name(path)), source_location{}};
    }
    if (use_cache) {
        binary_output_stream out;
        write_dependencies(out, context->dependencies, context->scope_lookups);
        write_syntax_definition(out, definition, *table);
        // The held form gets its own copy of the bytes, since the output stream is destroyed when
        // this block ends.
        if (context->hold_cache_files)
            hold_cache_file(context, cache_path, syntax_definition_cache_key, 0, std::string(out.begin, out.end));
        else
            context->resources->write_cache_file(cache_path, syntax_definition_cache_key, 0, out.begin,
                                                 static_cast<unsigned long>(out.end - out.begin));
    }
    return read;
}
