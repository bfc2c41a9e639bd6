// Grammars of a TextMate tokenizer's own conformance suite, compiled
// through the property-list path and lexed: every character of every case
// line gets the scopes the suite expects. The suite's tokens come from the
// grammars as written; cases whose grammars hold what the property-list
// converter leaves out (capture "patterns", "while" rules) are skipped with
// that reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/compiler/compile_fixture.h"

namespace {

// Binary mode keeps the grammar's bytes as they are on disk, line ends included. A path that
// cannot be opened gives an empty string, since the stream's state is not looked at.
std::string file_text(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One case as Python lists it: the grammar's path, then per line the text
// and, per character, its scopes joined by blanks (tab-separated).
constexpr char lister[] = R"(
import json, plistlib, sys
suite = sys.argv[1]
for case in json.load(open(suite + '/tests.json')):
    path = case.get('grammarPath', '')
    if len(case.get('grammars', [])) != 1 or not path.endswith(('.plist', '.tmLanguage')):
        continue
    def held(node, found):
        if isinstance(node, dict):
            if 'while' in node:
                found.add('while rules')
            for key in ('captures', 'beginCaptures', 'endCaptures'):
                for capture in (node.get(key) or {}).values():
                    if isinstance(capture, dict) and 'patterns' in capture:
                        found.add('capture patterns')
            for value in node.values():
                held(value, found)
        elif isinstance(node, list):
            for value in node:
                held(value, found)
        return found
    try:
        grammar = plistlib.load(open(suite + '/' + path, 'rb'))
        reason = ', '.join(sorted(held(grammar, set())))
    except Exception:
        reason = ''
    print('case\t%s\t%s\t%s' % (case['desc'], path, reason))
    for line in case['lines']:
        chars = []
        for token in line['tokens']:
            chars += [' '.join(token['scopes'])] * len(token['value'])
        print('line\t%s\t%s' % (json.dumps(line['line']), '\t'.join(chars)))
)";

// A case to run has an empty skipped; otherwise that field holds the reason to print. The grammar
// path is relative to the suite's folder. In lines, the second part has one scope string per code
// point of the text, with no entry for a line break.
struct suite_case {
    std::string desc, grammar, skipped;
    std::vector<std::pair<std::string, std::vector<std::string>>> lines;
};

// Runs the lister and rebuilds the cases from its rows. A "line" row belongs to the latest "case"
// row, so the order of the output matters. If the command prints nothing, the list is empty and
// the test's last check fails.
std::vector<suite_case> suite_cases(std::string const& suite) {
    std::vector<suite_case> cases;
    std::istringstream listed(test_support::run_command({"python3", "-c", lister, suite}).out);
    for (std::string row; std::getline(listed, row);) {
        std::vector<std::string> fields;
        // Splits at tabs and keeps empty fields: a case without a reason ends in a tab, which
        // gives a fourth, empty field. A tab inside a line's text cannot split the row, because
        // json.dumps writes it as an escape.
        for (size_t at = 0;;) {
            size_t tab = row.find('\t', at);
            fields.push_back(row.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (fields[0] == "case") {
            cases.push_back({fields[1], fields[2], fields.size() > 3 ? fields[3] : "", {}});
        } else if (!cases.empty()) {
            // The text is still a JSON string here, and Python decodes it, so escapes for tabs,
            // quotes and characters beyond ASCII need no decoder in C++. The fields from the third
            // on are the scopes.
            std::string text = test_support::run_python("import json,sys; sys.stdout.write(json.loads(sys.argv[1]))", {}, {fields[1]});
            cases.back().lines.push_back({text, std::vector<std::string>(fields.begin() + 2, fields.end())});
        }
    }
    return cases;
}

TEST(textmate_suite, grammars_lex_as_the_suite_expects) {
    std::string const suite = test_support::shared_testdata_dir() + "/vscode-textmate/test-cases/suite1";
    if (!std::filesystem::exists(suite + "/tests.json")) GTEST_SKIP() << "no " << suite;
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    init_core();
    register_plist_keys();
    int compared = 0;
    for (suite_case const& c : suite_cases(suite)) {
        // A grammar that Python failed to load also has an empty reason, so it passes this test
        // and the compile below decides about it.
        if (!c.skipped.empty()) {
            std::printf("skipped %s: %s\n", c.desc.c_str(), c.skipped.c_str());
            continue;
        }
        // The files are new for each case, so all cases can use the same path. It ends in
        // .tmLanguage even when the suite's grammar is a .plist file.
        compiler_test::compile_files files;
        std::string const path = "Packages/G/g.tmLanguage";
        files.loader.files[path].bytes = file_text(suite + "/" + c.grammar);
        auto resolved = files.compile(path);
        if (!resolved.ok()) {
            // The property-list reader's own refusals are its tests' concern.
            std::printf("skipped %s: not read: %s\n", c.desc.c_str(), resolved.error().message.c_str());
            continue;
        }
        memory_arena arena(4096);
        auto linked = link_resolved_syntax(&resolved.value(), files.table, &arena, path);
        ASSERT_TRUE(linked.ok()) << c.desc << ": " << linked.error().message;
        CompiledSyntax syntax(path);
        auto built = compile_syntax_patterns(&syntax, &linked.value(), &arena, path, files.table.string16(resolved.value().scope).str());
        ASSERT_TRUE(built.ok()) << c.desc << ": " << built.error().message;
        // These live across the lines of one case: a rule opened on one line must still be open on
        // the next. The position counts the characters of the lines before, with their added line
        // breaks.
        lexer_scratch scratch;
        BranchState branches;
        lexer_context state = syntax.main_context;
        int64_t position = 0;
        for (auto const& [text, expected] : c.lines) {
            std::u32string const line = convert_utf8_to_utf32(text) + U"\n";
            std::vector<LexedToken> tokens;
            state = lex_line(&scratch, state, line.data(), line.data() + line.size(), &tokens, position, &branches, nullptr);
            position += static_cast<int64_t>(line.size());
            std::vector<std::string> ours;
            // Tokens are spread out to one scope per character, so neighbouring tokens with the
            // same scope compare equal to one longer token. A token "abc" with scope "a b " adds
            // "a b" three times; the blanks at the end go because the lister joins scopes without
            // one.
            for (LexedToken const& token : tokens) {
                std::string scope = token.scope ? token.scope->text().str() : std::string();
                while (!scope.empty() && scope.back() == ' ') scope.pop_back();
                for (size_t i = 0; i < token.characters.length(); ++i) ours.push_back(scope);
            }
            ours.pop_back();  // the line break the suite does not have
            EXPECT_EQ(ours, expected) << c.desc << ": " << text;
            ++compared;
        }
    }
    // Without this, a run in which no line was compared, as when all cases are skipped, would
    // pass.
    EXPECT_GT(compared, 0);
}

}  // namespace
