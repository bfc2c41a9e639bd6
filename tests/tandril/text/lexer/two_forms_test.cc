// One grammar in both file forms: a ".tmLanguage" and the ".corvane-syntax"
// that scripts/tmlanguage-to-corvane-syntax writes from it read as the same
// definition, positions, files and the names of anonymous contexts aside.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/read_file.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/read_tmlanguage.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/definition_dump.h"
#include "tests/tandril/text/lexer/syntax_reader_fixture.h"

namespace {

// Used for the source grammars and for the script's output alike. A failed read marks the test as
// failed and the loop goes on.
std::string file_bytes(std::string const& path) {
    std::string bytes;
    EXPECT_TRUE(read_file(path.c_str(), &bytes, 1ul << 30, nullptr)) << path;
    return bytes;
}

// Each grammar is read directly and again through the script's output. The pairs are compared in
// one run at the end, by a script that leaves aside the differences that the two forms are
// allowed.
TEST(two_forms, every_shared_grammar_reads_alike_in_both_forms) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    // There is no fixture here, so the keys are registered by hand before the first property list
    // is read.
    register_plist_keys();
    std::string const source = test_support::source_dir();
    std::string const data = test_support::shared_testdata_dir();
    test_support::command_output listed = test_support::run_command(
        {"python3", source + "/tests/tandril/text/lexer/tm_model.py", "list", data + "/textmate",
         data + "/vscode-textmate/test-cases"});
    // One file per process: test runs of other checkouts may share the folder.
    std::string const yaml_file = (std::filesystem::temp_directory_path() /
                                   ("corvane-two-forms-" + std::to_string(getpid()) + ".corvane-syntax"))
                                      .string();
    std::istringstream paths(listed.out);
    std::string pairs;
    int converted = 0;
    for (std::string path; std::getline(paths, path);) {
        // Both forms of a grammar go through the same loader and table, under different file
        // names.
        lexer_test::syntax_files files;
        files.loader.files["Packages/G/g.tmLanguage"] = {file_bytes(path), 1};
        parse_result<SyntaxDefinition> plist = read_tmlanguage(&files.loader, &files.table, "Packages/G/g.tmLanguage");
        std::string const plist_dump = lexer_test::definition_dump(files.table, false)(plist);
        test_support::command_output script =
            test_support::run_command({"python3", source + "/scripts/tmlanguage-to-corvane-syntax", path, yaml_file});
        // Status 2 is the script's refusal, and the reader has to agree with it. These grammars
        // have no second form, so they are left out of the pairs and of the count.
        if (script.exit_status == 2) {
            // Refused by the script for a feature the converter refuses too.
            EXPECT_FALSE(plist.ok()) << path;
            continue;
        }
        // Any other status but 0 ends the test, because the output file could still hold the
        // previous grammar.
        ASSERT_EQ(script.exit_status, 0) << path;
        // Read at once, since the next round writes to the same file.
        files.loader.files["Packages/G/g.corvane-syntax"] = {file_bytes(yaml_file), 1};
        parse_result<SyntaxDefinition> yaml = files.read("Packages/G/g.corvane-syntax");
        // A result that is an error is dumped too, so a grammar that just one of the forms accepts
        // still reaches the comparison.
        pairs += path + "\t" + plist_dump + "\t" + lexer_test::definition_dump(files.table, false)(yaml) + "\n";
        ++converted;
    }
    std::filesystem::remove(yaml_file);
    if (converted == 0) GTEST_SKIP() << "no grammars under ../shared/testdata";
    test_support::command_output report = test_support::run_command(
        {"python3", source + "/tests/tandril/text/lexer/definition_shape.py"}, pairs);
    EXPECT_EQ(report.exit_status, 0) << report.out;
}

}  // namespace
