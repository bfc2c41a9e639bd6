/*
 * Checks that the syntax reader gets the same definition from a YAML document and from the same
 * nodes written out in another layout. Each document goes through a Python script, and the two
 * texts are read by separate fixtures and compared as dumps. The script makes the root a block
 * mapping and the collections inside it flow ones, folds at a width of 30, and starts the text
 * with a YAML 1.1 directive. A node reached through an alias stays one node and is written with an
 * anchor again.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/definition_dump.h"
#include "tests/tandril/text/lexer/syntax_reader_fixture.h"

namespace {

using lexer_test::main_path;
using lexer_test::syntax_files;

// Syntax files in several styles, each using many of the format's keys.
char const* const documents[] = {
    "%YAML 1.2\n---\n"
    "# a header comment\n"
    "name: Demo\nsymbol_name: 'Demo Symbols'\nscope: source.demo\nversion: 2\nhidden: false\n"
    "file_extensions: [demo, dm]\nhidden_file_extensions:\n  - hdemo\nfirst_line_match: \"^#!demo\"\n"
    "variables:\n  ident: '[A-Za-z_]\\w*'\n  number: \\d+\n"
    "contexts:\n"
    "  prototype:\n    - include: comments\n"
    "  comments:\n    - match: '#'\n      scope: punctuation.comment\n      push:\n        - meta_scope: comment.line\n"
    "        - match: $\n          pop: true\n"
    "  main:\n    - meta_content_scope: meta.main\n    - match: '{{ident}}'\n      scope: variable\n"
    "      captures:\n        1: one\n        2: two\n"
    "    - match: '\\('\n      push: [paren, after]\n      pop: 1\n"
    "    - match: x\n      branch: [a, b]\n      branch_point: bp\n"
    "    - match: y\n      fail: bp\n"
    "    - match: '<<'\n      embed: heredoc\n      embed_scope: meta.embedded\n      escape: '^EOT$'\n"
    "      escape_captures: {0: punctuation.end}\n"
    "    - match: z\n      set: a\n      with_prototype:\n        - match: w\n          pop: 2\n"
    "  paren:\n    - clear_scopes: 1\n    - match: \\)\n      pop: true\n"
    "  after:\n    - meta_include_prototype: false\n    - match: ''\n      pop: true\n"
    "  a:\n    - match: a\n  b:\n    - match: |\n        multi\n        line\n"
    "  heredoc:\n    - match: >-\n        folded\n        text\n",
    "%YAML 1.2\n---\n"
    "{scope: source.flow, contexts: {main: [{match: a, push: [{match: b, set: [[{match: c}]]}]}, "
    "{include: other, apply_prototype: true}], other: [{meta_scope: o}, {match: '\"q\"'}]}, "
    "variables: {v: 'x'}}\n",
    "%YAML 1.2\n---\n"
    "base: &entries\n  - match: shared\n    scope: s\n"
    "scope: source.alias\ncontexts:\n  main: *entries\n  second:\n    - match: 'another'\n      push: main\n",
};

// PyYAML writes the same nodes back with flow and block styles swapped and
// lines folded; scalars keep their styles.
constexpr char reemit[] = R"(
import sys, yaml
node = yaml.compose(sys.stdin.read(), Loader=yaml.SafeLoader)
def swap(n, flow):
    if isinstance(n, (yaml.MappingNode, yaml.SequenceNode)):
        n.flow_style = flow
        for child in (n.value if isinstance(n, yaml.SequenceNode) else [c for kv in n.value for c in kv]):
            swap(child, not flow)
swap(node, False)
sys.stdout.write(yaml.serialize(node, Dumper=yaml.SafeDumper, version=(1, 1), explicit_start=True, width=30))
)";

TEST(reemitted_syntax, reads_the_same_records) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    for (char const* document : documents) {
        std::string const again = test_support::run_python(reemit, document);
        // A script that stops before its last statement, for instance because the yaml module
        // cannot be imported, writes nothing. The test fails here instead of going on to read an
        // empty document.
        ASSERT_FALSE(again.empty());
        syntax_files files;
        files.loader.files[main_path].bytes = document;
        parse_result<SyntaxDefinition> first = files.read();
        ASSERT_TRUE(first.ok()) << to_string(first.error());
        // The second text gets its own loader and string table under the same main_path, so
        // neither the path nor anything left by the first read can account for a difference or
        // hide one.
        syntax_files other;
        other.loader.files[main_path].bytes = again;
        parse_result<SyntaxDefinition> second = other.read();
        ASSERT_TRUE(second.ok()) << to_string(second.error()) << "\n" << again;
        // Each definition is dumped with the table of the fixture that read it, since the two
        // tables are filled separately. The rewritten text is printed on failure because it exists
        // nowhere else.
        EXPECT_EQ(lexer_test::definition_dump(files.table, false)(first),
                  lexer_test::definition_dump(other.table, false)(second))
            << again;
    }
}

}  // namespace
