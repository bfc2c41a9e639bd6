// The compiler against an independent Python model of it, on random
// definitions that the model writes: includes, prototypes, nested
// with_prototype lists, embeds inside copies, branch and fail, references
// by path and by scope, and missing files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/files_below.h"
#include "tests/support/oracle.h"
#include "tests/support/property_iterations.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

std::string file_text(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(compiler_model, random_definitions_resolve_and_link_as_the_model_says) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::string const model = test_support::source_dir() + "/tests/tandril/text/lexer/compiler/compiler_model.py";
    int const rounds = token_testing::property_iterations(100);
    int linked = 0;
    for (int seed = 1; seed <= rounds; ++seed) {
        test_support::temporary_folder folder;
        ASSERT_FALSE(folder.path().empty());
        auto generated = test_support::run_command({"python3", model, "generate", std::to_string(seed), folder.path()});
        ASSERT_EQ(generated.exit_status, 0) << "seed " << seed;
        compiler_test::compile_files files;
        std::filesystem::path const root(folder.path());
        test_support::for_each_file_below(root / "Packages", [&](std::string const& path, std::string bytes) {
            files.loader.files["Packages/" + path].bytes = std::move(bytes);
        });
        std::istringstream scopes(file_text(root / "scopes.txt"));
        for (std::string line; std::getline(scopes, line);) {
            size_t tab = line.find('\t');
            files.scopes.insert({line.substr(0, tab), line.substr(tab + 1)});
        }
        std::string const expected = file_text(root / "expected.txt");
        ASSERT_EQ(files.outcome(), expected) << "seed " << seed << "\n" << files.loader.files[compiler_test::main_path].bytes;
        if (expected.find("\nlinked ") != std::string::npos) ++linked;
    }
    // The generator must reach the linking, not only the failures.
    EXPECT_GT(linked, 0);
}

}  // namespace
