/*
 * Compares the syntax reader with a Python model over generated files. The script's generate step
 * fills a package tree and prints a JSON list of paths. Each path is read through the mounted
 * loader, and its result is dumped as JSON. The list and the dumps, in the same order, go to the
 * script's check step on its standard input; agreement is an exit status of 0 and no output.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/mounted_resource_loader.h"
#include "catalogue/package_mounts.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/json_reader.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tests/catalogue/resource_test_support.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/definition_dump.h"

namespace {

using resource_test::package_tree;
using resource_test::requester;

// Random chains of small syntax files in a folder, read through the mounted
// loader, against a Python model of base syntaxes and context preparation.
TEST(base_syntax_model_threads, random_chains_read_as_the_model_says) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    package_tree tree;
    ASSERT_TRUE(tree.ok());
    tree.mkdir("Packages");
    tree.mkdir("Cache");
    std::string const script = test_support::source_dir() + "/tests/app/base_syntax_model.py";
    test_support::command_output mains =
        test_support::run_command({"python3", script, "generate", "4132", "300", tree.root()});
    ASSERT_EQ(mains.exit_status, 0);
    value list;
    ASSERT_TRUE(parse_value(mains.out, &list, nullptr, nullptr, nullptr));

    requester main;
    // The file system uses the requester's queue and the loader uses the file system, so they are
    // declared in that order and destroyed in reverse.
    default_file_system file_system{&main.queue, 2};
    mounted_resource_loader loader{".corvane-package", &file_system, detect_path_functions};
    EXPECT_TRUE(main.mount(&loader, package_mounts(tree.path("Packages"), tree.path("Cache"))));

    string_buffer reads;
    reads.append(substring("{\"mains\":"));
    reads.append(substring(mains.out));
    reads.append(substring(",\"reads\":["));
    bool first = true;
    for (value const& path : list.as_array()) {
        // A new table for each path, so no dump depends on strings left by an earlier one.
        string_table table;
        make_compile_string_table(&table);
        SyntaxCompileContext context(&loader, nullptr);
        parse_result<SyntaxDefinition> read = read_corvane_syntax(&context, &table, path.as_string());
        // A failed read skips this check but is still dumped below, so the model judges failures
        // too and the dumps stay in step with the list.
        if (read.ok()) {
            EXPECT_EQ(check_syntax_definition(read.value(), table), "") << path.as_string();
        }
        if (!first) reads.append(substring(","));
        first = false;
        reads.append(substring(lexer_test::definition_dump(table, false)(read)));
    }
    reads.append(substring("]}"));
    test_support::command_output report = test_support::run_command({"python3", script, "check", tree.root()}, reads.str());
    EXPECT_EQ(report.exit_status, 0);
    EXPECT_EQ(report.out, "");
}

}  // namespace
