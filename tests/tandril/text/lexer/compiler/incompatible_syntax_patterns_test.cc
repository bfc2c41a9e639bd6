// The regexes of a syntax file that the own engine refuses, with their
// places and the engine's messages.

#include "tandril/text/lexer/compiler/incompatible_syntax_patterns.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

using compiler_test::compile_files;
using compiler_test::main_path;

// Writes a line per refused regex: row and column of the regex in the file, then row and column of
// the problem within the regex, then the message. A failure of the whole call becomes "error " and
// its message, so it cannot pass for an empty list.
std::string listed(compile_files& files, char const* path = main_path) {
    auto found = incompatible_syntax_patterns(&files.context, path);
    if (!found.ok()) return "error " + found.error().message;
    std::string out;
    for (PatternIncompatibility const& p : found.value())
        out += std::to_string(p.regex_place.first) + ":" + std::to_string(p.regex_place.second) + " " +
               std::to_string(p.problem_place.first) + ":" + std::to_string(p.problem_place.second) + " " + p.message + "\n";
    return out;
}

TEST(incompatible_syntax_patterns, other_files_give_an_empty_list_unread) {
    compile_files files;
    // Not even a readable file: nothing is read.
    for (char const* path : {"Packages/T/t.tmLanguage", "Packages/T/t.hidden-tmLanguage", "Packages/T/t.corvane-syntax.bak"})
        EXPECT_EQ(listed(files, path), "") << path;
    // No file was recorded as a dependency either, which an empty list alone would not show.
    EXPECT_TRUE(files.context.dependencies.empty());
    // The counterpart: a missing file with the syntax extension is looked for, and its absence is
    // an error.
    EXPECT_NE(listed(files, "Packages/T/missing.corvane-syntax").rfind("error ", 0), std::string::npos);
}

// Each refused regex is listed once, though inner is entered from several rules and includes main
// again. A variable's regex is reported at its definition, so neither fine nor the match using it
// adds a line. Fixed-length look behinds such as '(?<=q)' and '(?<=deep)' are accepted, and so is
// the back reference in y\1, whose rule pops.
TEST(incompatible_syntax_patterns, refused_regexes_are_listed_where_they_are) {
    // Rows of the file: 0 "%YAML", 1 "---", 2 name, 3 scope, 4 "variables:".
    compile_files files;
    files.write(main_path, "name: M\nscope: source.m\nvariables:\n  behind: '(?<=x+)'\n  fine: '[a-z]{{behind}}'\ncontexts:\n"
                           "  main:\n"
                           "    - match: '(?<=a+)b'\n"                                    // row 9
                           "    - match: '{{fine}}c'\n"                                  // uses the variable
                           "    - match: '(a)'\n      push: inner\n"
                           "    - match: 'x\\1'\n      push: inner\n"                    // row 13
                           "    - match: 'q'\n      embed: inner\n      escape: '(?<=q)'\n"
                           "    - match: 'w'\n      push: inner\n      with_prototype:\n"
                           "        - match: '(?<=w+)'\n"                                 // row 21
                           "        - match: 'v'\n          push: inner\n          with_prototype:\n"
                           "            - match: '(?<=deep)'\n"
                           "  inner:\n    - match: 'y\\1'\n      pop: true\n"
                           "    - include: main\n");
    // Rows and columns count from zero, and the column is the one just after the key's colon: "
    // behind:" takes columns 0 to 8, so its regex is at 5:9. The 0:1 for x\1 is the backslash, one
    // character into the regex.
    EXPECT_EQ(listed(files),
              "5:9 0:0 Look behind of variable length is not supported\n"
              "9:12 0:0 Look behind of variable length is not supported\n"
              "13:12 0:1 Back references are unsupported\n"
              "21:16 0:0 Look behind of variable length is not supported\n");
}

// The lexer leaves atomic groups and possessive repeats to Oniguruma, so
// they are listed though the engine could run them.
TEST(incompatible_syntax_patterns, atomic_groups_are_listed_as_the_lexer_sends_them) {
    compile_files files;
    files.write(main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n"
                           "    - match: 'x(?>ab*)'\n"   // row 6
                           "    - match: '\\w++'\n");   // row 7
    // The problem is placed at the construct, not at the start of the regex: the group opens at
    // column 1 of x(?>ab*), and the repeat begins at column 2 of \w++.
    EXPECT_EQ(listed(files),
              "6:12 0:1 Atomic groups are not supported\n"
              "7:12 0:2 Possessive quantifiers are unsupported\n");
}

// The first match is fine and the second cannot be expanded, so the call returns the error in
// place of a list.
TEST(incompatible_syntax_patterns, a_missing_variable_is_the_result) {
    compile_files files;
    files.write(main_path, "name: M\nscope: source.m\ncontexts:\n  main:\n    - match: '(?<=a)'\n    - match: 'a{{gone}}'\n");
    EXPECT_EQ(listed(files), "error missing variable gone");
}

}  // namespace
