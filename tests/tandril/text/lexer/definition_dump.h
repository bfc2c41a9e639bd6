/*
 * Turns the result of reading a syntax definition into JSON text. The call operator empties a
 * shared buffer, writes either an error object or the whole definition into it and returns the
 * text; the private helpers append to that same buffer, so their call order is the order of the
 * output. Maps are sorted by name first and ids are resolved to their texts, so the output does
 * not depend on how the ids were numbered or hashed.
 */
#pragma once
// A syntax definition, or the error of its read, as JSON with every text
// spelled out, for tables and for the Python model to compare. Contexts and
// variables are keyed by name; null stands for an absent text.

#include <map>
#include <string>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/string_table.h"
#include "tandril/text/lexer/parse_error.h"
#include "tandril/text/lexer/syntax_definition.h"

namespace lexer_test {

// Keeps a reference to the table, which must outlive this object and must be the table the ids of
// the dumped definition belong to. One object can dump several results in turn, but not at the
// same time, because the calls share the buffer.
class definition_dump {
public:
    definition_dump(string_table const& table, bool positions) : table(table), positions(positions) {}

    std::string operator()(parse_result<SyntaxDefinition> const& read) {
        // Drops the text of the previous call; without this a second dump would be appended to the
        // first.
        out.resize(0);
        // A failed read has no definition to write, so the error object is closed and returned
        // before value() is reached. Its row and column are written even when positions is false.
        if (!read.ok()) {
            parse_error const& e = read.error();
            out.append(substring("{\"ok\":false,\"message\":"));
            write_json_string(e.message, &out);
            out.append(substring(",\"file\":"));
            write_json_string(e.file, &out);
            out.append(substring(",\"row\":" + std::to_string(e.location.row) + ",\"column\":" +
                                 std::to_string(e.location.column) + "}"));
            return out.str();
        }
        SyntaxDefinition const& d = read.value();
        out.append(substring("{\"ok\":true,\"version\":" + std::to_string(d.version)));
        field("name", d.name);
        field("symbol_name", d.symbol_name);
        field("first_line_match", d.first_line_match);
        field("scope", d.scope);
        list("file_extensions", d.file_extensions);
        list("hidden_file_extensions", d.hidden_file_extensions);
        list("extends", d.extends);
        out.append(substring(std::string(",\"hidden\":") + (d.hidden ? "true" : "false")));
        out.append(substring(",\"variables\":{"));
        bool first = true;
        // The sorted copy is a temporary that the range-based for keeps alive until the loop ends.
        // The flag places commas between entries, since a map gives no index to test.
        for (auto const& [name, text] : sorted(d.variables)) {
            if (!first) out.append(substring(","));
            first = false;
            write_json_string(name, &out);
            out.append(substring(":"));
            located(text);
        }
        out.append(substring("},\"contexts\":{"));
        first = true;
        for (auto const& [name, context] : sorted(d.contexts)) {
            if (!first) out.append(substring(","));
            first = false;
            write_json_string(name, &out);
            out.append(substring(":{\"file\":"));
            // The file is the first member and its key is written above without a comma, so that
            // everything after it can start with one.
            id(context->file);
            if (positions) where(context->location);
            field("meta_scope", context->meta_scope);
            field("meta_content_scope", context->meta_content_scope);
            out.append(substring(",\"meta_prototype\":"));
            id(context->meta_prototype);
            out.append(substring(std::string(",\"meta_include_prototype\":") +
                                 (context->meta_include_prototype ? "true" : "false")));
            out.append(substring(",\"meta_mode\":" + std::to_string(context->meta_mode) +
                                 ",\"clear_scopes\":" + std::to_string(context->clear_scopes) +
                                 ",\"version\":" + std::to_string(context->version)));
            out.append(substring(",\"patterns\":"));
            patterns(context->patterns);
            out.append(substring("}"));
        }
        out.append(substring("}}"));
        return out.str();
    }

private:
    // Orders the names as std::string compares them. emplace leaves an existing entry alone, so if
    // two keys had the same text, only the one met first would be kept.
    template <class V>
    std::map<std::string, V> sorted(text_id_map<V> const& map) const {
        std::map<std::string, V> byname;
        for (auto const& [key, v] : map) byname.emplace(table.string16(key).str(), v);
        return byname;
    }
    void id(uint16_t text) {
        if (text == no_text) out.append(substring("null"));
        else write_json_string(table.string16(text), &out);
    }
    void where(source_location at) {
        out.append(substring(",\"at\":[" + std::to_string(at.row) + "," + std::to_string(at.column) + "]"));
    }
    // With positions, a text "main" at row 3, column 7 becomes ["main",3,7], and without them just
    // "main". An absent text still keeps its place, as [null,3,7].
    void located(LocatedString const& text) {
        if (!positions) return id(text.id);
        out.append(substring("["));
        id(text.id);
        out.append(substring("," + std::to_string(text.location.row) + "," + std::to_string(text.location.column) + "]"));
    }
    // Starts with a comma, so it can only follow another member of the same object, never open
    // one.
    void field(char const* key, LocatedString const& text) {
        out.append(substring(std::string(",\"") + key + "\":"));
        located(text);
    }
    void texts(std::vector<LocatedString> const& items) {
        out.append(substring("["));
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out.append(substring(","));
            located(items[i]);
        }
        out.append(substring("]"));
    }
    void list(char const* key, std::vector<LocatedString> const& items) {
        out.append(substring(std::string(",\"") + key + "\":"));
        texts(items);
    }
    // Calls itself for with_prototype, and the recursion ends at an empty list, written as [].
    // kind and action are written as numbers, so whatever compares the dump must use the same
    // numbering.
    void patterns(std::vector<PatternDefinition> const& items) {
        out.append(substring("["));
        for (size_t i = 0; i < items.size(); ++i) {
            PatternDefinition const& p = items[i];
            if (i) out.append(substring(","));
            out.append(substring("{\"kind\":" + std::to_string(p.kind) + ",\"source\":"));
            id(p.source);
            field("match", p.match);
            field("scope", p.scope);
            list("captures", p.captures);
            out.append(substring(",\"action\":" + std::to_string(p.action)));
            list("targets", p.targets);
            out.append(substring(",\"with_prototype\":"));
            patterns(p.with_prototype);
            field("embed_scope", p.embed_scope);
            field("escape", p.escape);
            list("escape_captures", p.escape_captures);
            field("branch_point", p.branch_point);
            out.append(substring(",\"pop\":" + std::to_string(p.pop)));
            field("include", p.include);
            out.append(substring(std::string(",\"apply_prototype\":") + (p.apply_prototype ? "true" : "false") + "}"));
        }
        out.append(substring("]"));
    }

    string_table const& table;
    bool const positions;
    string_buffer out;
};

}  // namespace lexer_test
