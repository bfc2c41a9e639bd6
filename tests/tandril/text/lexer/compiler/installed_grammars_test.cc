// TextMate grammars as users install them (the set that
// tests/tandril/text/lexer/textmate_grammars/fetch puts into the build
// folder, normalised for the converter) compile, link and build; a
// regex that neither engine takes still fails its syntax, naming the regex.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

// The outcome of building the grammar: empty when it built.
std::string build_failure(std::string const& plist) {
    compiler_test::compile_files files;
    std::string const path = "Packages/G/g.tmLanguage";
    files.loader.files[path].bytes = plist;
    auto resolved = files.compile(path);
    if (!resolved.ok()) return "compile: " + resolved.error().message;
    memory_arena arena(4096);
    auto linked = link_resolved_syntax(resolved.value(), files.table, &arena, path);
    if (!linked.ok()) return "link: " + linked.error().message;
    CompiledSyntax syntax(path);
    auto built = compile_syntax_patterns(&syntax, linked.value(), path, files.table.string16(resolved.value().scope).str());
    free_linked_contexts(linked.value(), arena);
    return built.ok() ? std::string() : built.error().message;
}

std::string file_text(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(installed_grammars, every_grammar_of_the_set_builds) {
    std::filesystem::path const folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "textmate-grammars";
    if (!std::filesystem::exists(folder / "LICENSE"))
        GTEST_SKIP() << "no " << folder << " (tests/tandril/text/lexer/textmate_grammars/fetch makes it)";
    init_core();
    register_plist_keys();
    int built = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tmLanguage") continue;
        EXPECT_EQ(build_failure(file_text(entry.path())), "") << entry.path().filename();
        ++built;
    }
    EXPECT_GT(built, 0);
}

TEST(installed_grammars, a_regex_no_engine_takes_fails_the_syntax_with_its_text) {
    init_core();
    register_plist_keys();
    std::string const plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>name</key><string>G</string><key>scopeName</key><string>source.g</string>"
        "<key>patterns</key><array><dict><key>match</key><string>a</string></dict>"
        "<dict><key>match</key><string>(?&lt;!(a)+)c</string></dict></array></dict></plist>\n";
    EXPECT_EQ(build_failure(plist), "Error in regex: invalid pattern in look-behind in regex (?<!(a)+)c");
}

}  // namespace
