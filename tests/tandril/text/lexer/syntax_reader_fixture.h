/*
 * Holds in-memory files together with the one string table and compile context that all reads of
 * an object share. Ids from any definition it reads can therefore be turned back into text by the
 * same object, for as long as it lives.
 */
#pragma once
// Syntax files in memory and the reads of one compile over them.

#include <memory>
#include <ostream>
#include <string>

#include "core/init_core.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tandril/text/lexer/syntax_compile_context.h"
#include "tests/support/memory_resource_loader.h"

// How GoogleTest shows a failure record.
inline void PrintTo(parse_error const& e, std::ostream* out) {
    *out << "{" << e.location.row << ":" << e.location.column << " \"" << e.file << "\" \"" << e.message << "\"}";
}

namespace lexer_test {

constexpr char main_path[] = "Packages/T/t.corvane-syntax";

class syntax_files {
public:
    syntax_files() {
        init_core();
        make_compile_string_table(&table);
    }

    // Adds the "%YAML" line and the document start.
    void write(std::string const& path, std::string const& body) {
        loader.files[path].bytes = "%YAML 1.2\n---\n" + body;
    }
    parse_result<SyntaxDefinition> read(std::string const& path = main_path) {
        return read_corvane_syntax(&context, &table, path);
    }
    std::string text(uint16_t id) const { return table.string16(id).str(); }
    // An unknown name yields a shared empty context, so a test fails on its expectation and does
    // not read past the map's end. Otherwise the reference points to a context of the definition,
    // which must outlive it.
    ContextDefinition const& context_named(SyntaxDefinition const& d, char const* name) const {
        static ContextDefinition const none;
        unsigned found = d.contexts.find(table.find16(name));
        return found == d.contexts.end().position() ? none : *d.contexts.at(found).second;
    }

    test_support::memory_resource_loader loader;
    string_table table;
    // Takes the loader's address, so both stay together in one object.
    SyntaxCompileContext context{&loader, nullptr};
};

}  // namespace lexer_test
