// Several grammars and copies in one file, as the benchmarks make it with
// scripts/tmlanguage-to-corvane-syntax: the file reads as each grammar it
// accepts read alone, once per copy, plus the "main" over them all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/read_file.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/syntax_reader_fixture.h"

namespace {

// Contexts, and includes of local contexts the file does not have.
struct shape {
    size_t contexts = 0;
    size_t dangling = 0;
};

shape shape_of(std::string const& yaml_file) {
    lexer_test::syntax_files files;
    std::string bytes;
    EXPECT_TRUE(read_file(yaml_file.c_str(), &bytes, 1ul << 30, nullptr)) << yaml_file;
    files.loader.files["Packages/G/g.corvane-syntax"] = {bytes, 1};
    parse_result<SyntaxDefinition> read = files.read("Packages/G/g.corvane-syntax");
    EXPECT_TRUE(read.ok()) << yaml_file;
    shape found;
    if (!read.ok()) return found;
    SyntaxDefinition const& d = read.value();
    found.contexts = d.contexts.size();
    for (auto const& [name, context] : d.contexts) {
        for (PatternDefinition const& p : context->patterns) {
            if (p.kind != PatternDefinition::kind_include) continue;
            std::string const target = files.text(p.include.id);
            if (target.starts_with("scope:") || target.starts_with("$")) continue;
            if (d.contexts.find(p.include.id) == d.contexts.end().position()) ++found.dangling;
        }
    }
    return found;
}

TEST(combined_grammars, read_as_each_copy_of_each_accepted_grammar) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::string const script = test_support::source_dir() + "/scripts/tmlanguage-to-corvane-syntax";
    std::string const data = test_support::shared_testdata_dir();
    test_support::command_output listed = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/lexer/tm_model.py", "list", data + "/textmate",
         data + "/vscode-textmate/test-cases"});
    std::filesystem::path const temp = std::filesystem::temp_directory_path();
    std::string const alone = (temp / "corvane-combined-alone.corvane-syntax").string();
    std::string const combined = (temp / "corvane-combined.corvane-syntax").string();

    constexpr size_t copies = 3;
    // Standard error is where the refused grammars are noted.
    std::vector<std::string> argv = {"sh", "-c", "python3 \"$0\" \"$@\" 2>&1", script, "--copies",
                                     std::to_string(copies)};
    std::vector<std::string> refused;
    shape expected{1, 0};  // the combined "main"
    std::istringstream paths(listed.out);
    for (std::string path; std::getline(paths, path);) {
        argv.push_back(path);
        int const status = test_support::run_command({"python3", script, path, alone}).exit_status;
        if (status == 2) {
            refused.push_back(path);
            continue;
        }
        ASSERT_EQ(status, 0) << path;
        shape const one = shape_of(alone);
        expected.contexts += copies * one.contexts;
        expected.dangling += copies * one.dangling;
    }
    if (expected.contexts == 1) GTEST_SKIP() << "no grammars under ../shared/testdata";
    argv.push_back(combined);

    test_support::command_output run = test_support::run_command(argv);
    ASSERT_EQ(run.exit_status, 0) << run.out;
    for (std::string const& path : refused) EXPECT_NE(run.out.find(path + ": skipped: "), std::string::npos) << path;
    shape const found = shape_of(combined);
    EXPECT_EQ(found.contexts, expected.contexts);
    EXPECT_EQ(found.dangling, expected.dangling);
}

TEST(combined_grammars, none_accepted_is_refused) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::filesystem::path const temp = std::filesystem::temp_directory_path();
    std::string const nameless = (temp / "corvane-combined-nameless.tmLanguage").string();
    std::string const out = (temp / "corvane-combined-none.corvane-syntax").string();
    std::filesystem::remove(out);
    std::ofstream(nameless) << "<?xml version=\"1.0\"?>\n"
                               "<plist version=\"1.0\"><dict><key>patterns</key><array/></dict></plist>\n";
    test_support::command_output run = test_support::run_command(
        {"python3", test_support::source_dir() + "/scripts/tmlanguage-to-corvane-syntax", "--copies", "2", nameless,
         out});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The output comes last: a command that forgets it must not write over the
// last grammar.
TEST(combined_grammars, a_grammar_is_never_the_output) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::filesystem::path const temp = std::filesystem::temp_directory_path();
    std::string const first = (temp / "corvane-combined-first.tmLanguage").string();
    std::string const last = (temp / "corvane-combined-last.plist").string();
    std::string const grammar = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>name</key>"
                                "<string>G</string><key>patterns</key><array/></dict></plist>\n";
    std::ofstream(first) << grammar;
    std::ofstream(last) << grammar;
    test_support::command_output run = test_support::run_command(
        {"python3", test_support::source_dir() + "/scripts/tmlanguage-to-corvane-syntax", "--copies", "2", first,
         last});
    EXPECT_EQ(run.exit_status, 1);
    std::string bytes;
    ASSERT_TRUE(read_file(last.c_str(), &bytes, 1ul << 20, nullptr));
    EXPECT_EQ(bytes, grammar);
}

}  // namespace
