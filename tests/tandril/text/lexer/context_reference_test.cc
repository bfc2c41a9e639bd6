/*
 * Pins down how the text of a context reference is classified, split and bound to a compiled
 * context. Two table tests cover the text alone: whether it points outside its own syntax and
 * where that shows, then which file and context name it stands for. The last test builds a syntax
 * by hand and binds file and name pairs, the form that splitting produces, to its contexts. The
 * tests share no state, and each row is traced by its reference, so a failure names its case.
 */
#include "tandril/text/lexer/context_reference.h"

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/lexer/bind_context_reference.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/scope_paths.h"

namespace {

TEST(context_reference, external_references_and_where_they_say_so) {
    struct reference_case {
        char const* text;
        bool external;
        std::size_t position;
    };
    // A "scope:" prefix counts at the start of the text, which is why "source.scope:c" is not
    // external. For a path, the position is that of the extension's dot: in
    // "Packages/C/C.tmLanguage#main" the nine characters of "Packages/", two of "C/" and the one
    // of the file's name come before it, giving 12.
    reference_case const cases[] = {
        {"scope:source.c", true, 0},
        {"scope:source.c#strings", true, 0},
        {"Packages/C/C.corvane-syntax", true, 12},
        {"Packages/C/C.tmLanguage#main", true, 12},
        {"Packages/C/C.hidden-tmLanguage", true, 12},
        // The extension tried first wins wherever it stands.
        {"a.tmLanguage/b.corvane-syntax", true, 14},
        {"strings", false, std::string::npos},
        {"source.scope:c", false, std::string::npos},
        {"", false, std::string::npos},
    };
    for (reference_case const& c : cases) {
        SCOPED_TRACE(c.text);
        external_reference const found = is_external_reference(substring(c.text));
        EXPECT_EQ(found.external, c.external);
        EXPECT_EQ(found.position, c.position);
    }
}

TEST(context_reference, references_split_into_file_and_name) {
    struct split_case {
        char const* text;
        char const* file;
        char const* name;
    };
    // The name starts after the first "#" that follows the extension, so later ones stay in it, as
    // in "x#y". Without such a "#" the name is "main", even for an empty reference, but a "#" with
    // nothing after it gives an empty name.
    split_case const cases[] = {
        {"Packages/C/C.corvane-syntax", "Packages/C/C.corvane-syntax", "main"},
        {"Packages/C/C.corvane-syntax#strings", "Packages/C/C.corvane-syntax", "strings"},
        {"scope:source.c#strings", "scope:source.c", "strings"},
        {"scope:source.c", "scope:source.c", "main"},
        // A "#" before the extension belongs to the path.
        {"Packages/C#/C#.tmLanguage", "Packages/C#/C#.tmLanguage", "main"},
        {"Packages/C#/C#.tmLanguage#x#y", "Packages/C#/C#.tmLanguage", "x#y"},
        {"Packages/C/C.corvane-syntax#", "Packages/C/C.corvane-syntax", ""},
        {"", "", "main"},
    };
    for (split_case const& c : cases) {
        SCOPED_TRACE(c.text);
        context_reference_parts const parts = split_context_reference(substring(c.text));
        EXPECT_EQ(parts.file.str(), c.file);
        EXPECT_EQ(parts.name.str(), c.name);
    }
}

TEST(context_reference, binding_falls_back_to_the_files_placeholder) {
    CompiledSyntax syntax("Packages/A/A.corvane-syntax");
    std::string scratch;
    ScopeName const* meta = join_scope_path(nullptr, syntax.scope_names, "meta.embedded.b", scratch);
    std::string const loaded = "Packages/B/B.corvane-syntax";
    int32_t const main = syntax.add_empty_context(loaded + "#", "main", meta);
    syntax.contexts[static_cast<std::size_t>(main)]->clear_scopes = 1;
    int32_t const missing = syntax.add_empty_context(loaded, "__missing_context__", nullptr);
    std::string const failed = "Packages/C/C.corvane-syntax";
    // One placeholder is added under the bare file and this one under the file with "#" after it.
    // The rows below expect binding to find either form.
    int32_t const failed_missing = syntax.add_empty_context(failed + "#", "__missing_context__", nullptr);

    struct bind_case {
        std::string file;
        char const* name;
        int32_t bound;  // -1: not bound
        char const* scope;
        int32_t clear;
    };
    bind_case const cases[] = {
        // The context's meta scope encloses the match, and its clear count
        // becomes the pattern's.
        {loaded, "main", main, "meta.embedded.b punctuation.begin ", 1},
        {loaded, "strings", missing, "punctuation.begin ", 0},
        {failed, "main", failed_missing, "punctuation.begin ", 0},
        {"Packages/D/D.corvane-syntax", "main", -1, "punctuation.begin ", 0},
    };
    for (bind_case const& c : cases) {
        SCOPED_TRACE(c.file + "#" + c.name);
        CompiledPattern pattern;
        pattern.scope = join_scope_path(nullptr, syntax.scope_names, "punctuation.begin", scratch);
        // Binding to a placeholder counts as success too. It fails for a file that has neither the
        // context nor a placeholder, and then the scope and clear count checked below must be as
        // they were.
        EXPECT_EQ(bind_context_reference(&pattern, &syntax, c.file, c.name), c.bound != -1);
        if (c.bound == -1) {
            EXPECT_TRUE(pattern.contexts.empty());
        } else {
            ASSERT_EQ(pattern.contexts.size(), 1u);
            EXPECT_EQ(pattern.contexts[0]->index, c.bound);
        }
        EXPECT_EQ(pattern.scope->text().str(), c.scope);
        EXPECT_EQ(pattern.scope_clear, c.clear);
    }
}

}  // namespace
