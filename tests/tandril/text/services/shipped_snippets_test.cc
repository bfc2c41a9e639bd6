// The shipped snippets and completion lists: each file reads, names a scope
// of a shipped syntax, and expands without a message; a snippet's transform
// gives the text it is written for.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/utf_conversions.h"
#include "tandril/text/view/parse_snippet_file.h"
#include "tandril/text/view/snippet_expansion.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/services/syntax_test_packages.h"

namespace {

namespace fs = std::filesystem;
using syntax_test_testing::packages;

// The packages folder is mounted in memory, and the snippets and completion lists are picked out
// of it by file suffix. Each file is parsed, the scopes it names are looked up among those the
// catalogue lists, and its body goes through `expanded`. Two snippets are also compared with their
// full expected text, since the general checks only ask that an expansion is not empty.
fs::path shipped_root() { return fs::path(test_support::source_dir()) / "packages"; }

// The first scope name of every selector of a comma-separated list.
std::vector<std::string> selector_scopes(std::string const& selectors) {
    // `source.c++ string, source.c` gives `source.c++` and `source.c`: the commas cut the list,
    // then reading one word drops leading white space and whatever follows the first scope. An
    // empty list gives nothing.
    std::vector<std::string> out;
    std::istringstream in(selectors);
    for (std::string selector; std::getline(in, selector, ',');) {
        std::istringstream words(selector);
        std::string first;
        words >> first;
        // A selector of white space alone adds an empty string, which then has to be found among
        // the shipped scopes like any other name.
        out.push_back(first);
    }
    return out;
}

std::set<std::string> shipped_scopes(packages& shipped) {
    std::set<std::string> out;
    // Hidden syntaxes are not filtered out, so a snippet may name the scope of one.
    for (SyntaxCatalogue::syntax_listing const& listed : shipped.catalogue->list_syntaxes()) out.insert(listed.scope);
    return out;
}

std::vector<std::string> files_ending(packages& shipped, std::string const& suffix) {
    std::vector<std::string> out;
    for (auto const& [path, entry] : shipped.resources.files)
        if (path.ends_with(suffix)) out.push_back(path);
    return out;
}

std::u32string expanded(std::string const& content, snippet_variables const& variables) {
    snippet_expansion expansion;
    // A failed expansion is recorded along with its body, and the caller still gets whatever text
    // the expansion holds.
    EXPECT_TRUE(expand_snippet_body(convert_utf8_to_utf32(content), variables, &expansion)) << content;
    return expansion.text;
}

TEST(shipped_snippets, each_reads_names_a_shipped_scope_and_expands_without_a_message) {
    packages shipped(shipped_root());
    std::set<std::string> const scopes = shipped_scopes(shipped);
    std::vector<std::string> const paths = files_ending(shipped, ".corvane-snippet");
    // Without this, a wrong suffix or folder would leave the loop with nothing to do and the test
    // would pass.
    ASSERT_FALSE(paths.empty());
    // Started after the packages are mounted and listed, so the check at the end concerns reading
    // and expanding only.
    test_support::log_lines log;
    for (std::string const& path : paths) {
        snippet_ptr snippet = parse_snippet_xml(substring(path), substring(shipped.file(path)));
        // Fatal, because the snippet is dereferenced below.
        ASSERT_TRUE(snippet) << path;
        EXPECT_FALSE(snippet->tab_trigger.empty()) << path;
        EXPECT_FALSE(snippet->description.empty()) << path;
        for (std::string const& scope : selector_scopes(snippet->scope.str()))
            EXPECT_TRUE(scopes.count(scope)) << path << " names " << scope << ", which no shipped syntax has";
        EXPECT_FALSE(expanded(snippet->content.str(), {{U"TM_FILENAME", U"shape.h"}}).empty()) << path;
    }
    EXPECT_EQ(log.lines, std::vector<std::string>());
}

TEST(shipped_snippets, transforms_give_the_text_they_are_written_for) {
    packages shipped(shipped_root());
    // For the include guard, `shape-list.h` has to become `SHAPE_LIST_H`: letters in upper case,
    // the hyphen and the dot as underscores, the same in all three places.
    struct expected_text {
        char const* path;
        char const* filename;
        char const* text;
    } const cases[] = {
        {"Packages/C++/Snippets/include guard.corvane-snippet", "shape-list.h",
         "#ifndef SHAPE_LIST_H\n#define SHAPE_LIST_H\n\n\n\n#endif  // SHAPE_LIST_H"},
        {"Packages/C++/Snippets/class.corvane-snippet", "", "class Name {\npublic:\n\tName();\n\t\n};"},
    };
    for (expected_text const& c : cases) {
        snippet_ptr snippet = parse_snippet_xml(substring(c.path), substring(shipped.file(c.path)));
        ASSERT_TRUE(snippet) << c.path;
        std::u32string const filename = convert_utf8_to_utf32(c.filename);
        // The string `expanded` returns lives until the end of this statement, so the
        // `u32substring` made from it stays valid during the conversion.
        EXPECT_EQ(convert_utf32_to_utf8(u32substring(expanded(snippet->content.str(), {{U"TM_FILENAME", filename}}))), c.text)
            << c.path;
    }
}

TEST(shipped_snippets, completion_lists_read_and_name_a_shipped_scope) {
    packages shipped(shipped_root());
    std::set<std::string> const scopes = shipped_scopes(shipped);
    std::vector<std::string> const paths = files_ending(shipped, ".corvane-completions");
    ASSERT_FALSE(paths.empty());
    for (std::string const& path : paths) {
        value file;
        ASSERT_TRUE(parse_value(shipped.file(path), &file, nullptr, nullptr, nullptr)) << path;
        std::string scope;
        ASSERT_TRUE(file.get_member("scope", &scope)) << path;
        for (std::string const& named : selector_scopes(scope))
            EXPECT_TRUE(scopes.count(named)) << path << " names " << named << ", which no shipped syntax has";
        value const* completions = nullptr;
        // The order matters: `completions` is null until `find_member` succeeds, and `&&` keeps
        // `kind()` from being called on it before that.
        ASSERT_TRUE(file.find_member("completions", &completions) && completions->kind() == vkARRAY) << path;
        for (value const& entry : completions->as_array()) {
            std::string trigger, contents;
            // A missing trigger is recorded and the loop goes on, while missing contents end the
            // test, as there would be nothing to expand.
            EXPECT_TRUE(entry.get_member("trigger", &trigger) && !trigger.empty()) << path;
            ASSERT_TRUE(entry.get_member("contents", &contents)) << path << " " << trigger;
            // No variables are passed, so the contents must give some text without `TM_FILENAME`.
            EXPECT_FALSE(expanded(contents, {}).empty()) << path << " " << trigger;
        }
    }
}

}  // namespace
