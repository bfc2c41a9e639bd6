// Team-written syntax tests that fail on purpose, with the messages each
// failure must give byte for byte, worked out by hand from the message
// layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_table.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tests/tandril/text/services/syntax_test_packages.h"

namespace {

using syntax_test_testing::packages;

struct failure_case {
    char const* name;
    std::string file;
    // Counts the assertion lines, one more for each unexpected symbol, and for a re-indentation
    // check the file's lines plus one. `unexpected_symbols_in_text_order` has one assertion and
    // two untested symbols, hence 3; `reindent_changes_a_line` has no assertion and five lines,
    // hence 0 + 5 + 1.
    int count;
    // Compared as a whole, so an extra, missing or reordered message fails the case. An empty list
    // means that the file must pass.
    std::vector<std::string> messages;
};

// Both headers must stay above failure_cases, which copies them while it is built: globals of one
// source file are initialized in the order of their definitions.
std::string const tern_header = "// SYNTAX TEST \"Packages/Tern/Tern.corvane-syntax\"\n";
// For cases that test one symbol and leave others untested, which would otherwise add messages of
// their own.
std::string const partial_header = "// SYNTAX TEST partial-symbols \"Packages/Tern/Tern.corvane-syntax\"\n";

std::vector<failure_case> const failure_cases = {
    {"scope_mismatch_over_three_runs_and_a_single_character",
     tern_header +
         "module geometry\n"
         "// ^^^^^^^ keyword.declaration.module.tern\n"
         "//    ^ keyword\n",
     2,
     {"t.tern:2:4\n"
      "error: scope does not match\n"
      "2 | module geometry\n"
      "3 | // ^^^^^^^ keyword.declaration.module.tern\n"
      "  |       ^^^^ these locations did not match\n"
      "actual:\n"
      "  | ^^^^^^          source.tern keyword.declaration.module.tern\n"
      "  |       ^         source.tern\n"
      "  |        ^^^^^^^^ source.tern entity.name.namespace.tern\n",
      "t.tern:2:7\n"
      "error: scope does not match\n"
      "2 | module geometry\n"
      "4 | //    ^ keyword\n"
      "  |       ^ this location did not match\n"
      "actual:\n"
      "  |       ^ source.tern\n"}},
    {"a_transformed_name_needs_the_string",
     partial_header +
         "type Point\n"
         "//   @@@@@ local-definition\n",
     1,
     {"t.tern:2:6\n"
      "error: symbol `record Point` (local-definition) does not match expected `Point` (local-definition)\n"
      "2 | type Point\n"
      "3 | //   @@@@@ local-definition\n"
      "\n"
      "actual:\n"
      "  |      @@@@@ local-definition \"record Point\"\n"
      "note: the symbol `Point` was transformed into `record Point`.\n"}},
    {"the_right_name_over_the_wrong_text",
     partial_header +
         "type Point\n"
         "//   @@@@ local-definition \"record Point\"\n",
     1,
     {"t.tern:2:6\n"
      "error: symbol before transformation `Point` (local-definition) does not match expected `Poin` "
      "(local-definition)\n"
      "2 | type Point\n"
      "3 | //   @@@@ local-definition \"record Point\"\n"
      "\n"
      "actual:\n"
      "  |      @@@@@ local-definition \"record Point\"\n"
      "note: the symbol `Point` was transformed into `record Point`.\n"}},
    {"an_untransformed_name_that_differs",
     partial_header +
         "module geometry\n"
         "//     @@@@@@@@ global-definition \"geo\"\n",
     1,
     {"t.tern:2:8\n"
      "error: symbol `geometry` (global-definition) does not match expected `geo` (global-definition)\n"
      "2 | module geometry\n"
      "3 | //     @@@@@@@@ global-definition \"geo\"\n"
      "\n"
      "actual:\n"
      "  |        @@@@@@@@ global-definition\n"}},
    {"missing_and_forbidden_symbols",
     partial_header +
         "module geometry\n"
         "//     @@@@@@@@ reference\n"
         "//     @@@@@@@@ none\n",
     2,
     {"t.tern:2:8\n"
      "error: symbol `geometry` (reference) does not exist here\n"
      "2 | module geometry\n"
      "3 | //     @@@@@@@@ reference\n",
      "t.tern:2:8\n"
      "error: symbol `geometry` (local-definition) should not exist here\n"
      "2 | module geometry\n"
      "4 | //     @@@@@@@@ none\n"}},
    {"definition_checks_both_lists",
     partial_header +
         "const LIMIT\n"
         "//    @@@@@ definition\n",
     1,
     {"t.tern:2:7\n"
      "error: symbol `LIMIT` (global-definition) does not exist here\n"
      "2 | const LIMIT\n"
      "3 | //    @@@@@ definition\n"}},
    {"unexpected_symbols_in_text_order",
     tern_header +
         "module geometry\n"
         "//     @@@@@@@@ local-definition\n"
         "const LIMIT\n",
     3,
     {"t.tern:2:8\n"
      "error: unexpected symbol `geometry` (global-definition) found\n"
      "note: all symbols must be matched unless `partial-symbols` is specified\n"
      "2 | module geometry\n"
      "  |        @@@@@@@@ this `global-definition` is not tested for\n",
      "t.tern:4:7\n"
      "error: unexpected symbol `LIMIT` (local-definition) found\n"
      "note: all symbols must be matched unless `partial-symbols` is specified\n"
      "4 | const LIMIT\n"
      "  |       @@@@@ this `local-definition` is not tested for\n"}},
    {"partial_symbols_leaves_the_rest_alone",
     partial_header +
         "module geometry\n"
         "//     @@@@@@@@ local-definition\n"
         "const LIMIT\n",
     1,
     {}},
    {"scope_assertions_alone_never_report_symbols", tern_header + "module geometry\n// <- keyword\n", 1, {}},
    {"unknown_specifier",
     partial_header +
         "fn area(\n"
         "// @@@@ local\n",
     1,
     {"t.tern:3:8\n"
      "error: unknown symbol specifier `local`\n"
      "3 | // @@@@ local\n"
      "  |         ^^^^^ expected one of `none`, `local-definition`, `global-definition`, `definition` or "
      "`reference`\n"}},
    {"unclosed_symbol_string",
     partial_header +
         "fn area(\n"
         "// @@@@ local-definition \"area\n",
     1,
     {"t.tern:3:26\n"
      "error: failed to parse symbol string\n"
      "3 | // @@@@ local-definition \"area\n"
      "  |                          ^ expected a string starting and ending with \"\n"}},
    {"symbol_string_without_quotes",
     partial_header +
         "fn area(\n"
         "// @@@@ local-definition /* name */ area\n",
     1,
     {"t.tern:3:37\n"
      "error: failed to parse symbol string\n"
      "3 | // @@@@ local-definition /* name */ area\n"
      "  |                                     ^ expected a string starting and ending with \"\n"}},
    {"comments_around_the_symbol_string",
     partial_header +
         "fn area(\n"
         "// @@@@ local-definition /* name */ \"area\" // the list's\n",
     1,
     {}},
    {"reindent_changes_a_line",
     "# SYNTAX TEST reindent-unchanged \"Packages/Demo/Demo.corvane-syntax\"\n"
     "main\n"
     "{\n"
     "x\n"
     "}\n",
     0 + 5 + 1,
     {"t.tern:4\n"
      "error: line was changed by a reindent\n"
      "4 | x\n"
      "after reindent:\n"
      "4 | \tx\n"}},
    {"reindent_from_unindented_misses_a_kept_indentation",
     "# SYNTAX TEST reindent-unindented \"Packages/Demo/Demo.corvane-syntax\"\n"
     "main\n"
     "\tx\n",
     0 + 3 + 1,
     {"t.tern:3\n"
      "error: line did not reach same indentation from an unindented state\n"
      "3 | \tx\n"
      "after reindent:\n"
      "3 | x\n"}},
};

TEST(run_syntax_test_failures, give_their_messages_byte_for_byte) {
    packages team;
    for (failure_case const& c : failure_cases) {
        // The re-indentation cases run under this name too, although they name the Demo syntax:
        // the header picks the syntax, while the name given here heads the messages.
        syntax_test_result const result = team.run("t.tern", c.file);
        EXPECT_EQ(result.assertion_count, c.count) << c.name;
        EXPECT_EQ(result.messages, c.messages) << c.name;
    }
}

// Takes the parser's wording from the parser itself, so that a reworded parser message does not
// break this test; only the layout around it is fixed here.
TEST(run_syntax_test_failures, a_faulty_selector_shows_the_parser_message) {
    packages team;
    string_table atoms;
    char const* parser_message = nullptr;
    // Called only for the message it leaves behind; the compiled result is not needed.
    compile_selector("(keyword", &atoms, &parser_message);
    // Has to stop the test here, since building a std::string from a null pointer below would be
    // undefined.
    ASSERT_NE(parser_message, nullptr);
    syntax_test_result const result = team.run("t.tern", tern_header + "module\n// ^^ (keyword\n");
    EXPECT_EQ(result.assertion_count, 1);
    // The location is the column just after the caret run, 6, while the marks start under the
    // selector itself, at column 7, and span the eight characters of `(keyword`.
    std::vector<std::string> const wanted = {
        "t.tern:3:6\n"
        "error: failed to parse selector\n"
        "3 | // ^^ (keyword\n"
        "  |       ^^^^^^^^ " +
        std::string(parser_message) + "\n"};
    EXPECT_EQ(result.messages, wanted);
}

// `§` and `é` take two bytes each in UTF-8 but one column. The carets start at column 3, under the
// `w` of `word`; counted in bytes they would start at 4, and the location 2:3 would be wrong.
TEST(run_syntax_test_failures, a_non_ascii_comment_marker_keeps_the_columns) {
    packages team;
    std::string const file =
        "§ SYNTAX TEST \"Packages/Sigil/Sigil.corvane-syntax\"\n"
        "é word\n"
        "§ ^^^^ variable.sigil\n"
        "§ ^ comment\n";
    syntax_test_result const result = team.run("t.sigil", file);
    // Both assertion lines count, though only the second fails.
    EXPECT_EQ(result.assertion_count, 2);
    // The failed assertion has a single caret, yet the actual scope is marked under all four
    // letters of `word`, the whole run.
    std::vector<std::string> const wanted = {
        "t.sigil:2:3\n"
        "error: scope does not match\n"
        "2 | é word\n"
        "4 | § ^ comment\n"
        "  |   ^ this location did not match\n"
        "actual:\n"
        "  |   ^^^^ source.sigil variable.sigil\n"};
    EXPECT_EQ(result.messages, wanted);
}

}  // namespace
