// Indentation rules over the team-written meta information files, each
// answer checked against Python reading the same files with plistlib and
// matching with re.match (a match anchored at the line's start).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/syntax/indentation_rules.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/preferences_files.h"

namespace {

using preferences_testing::preferences_files;

// Reads "scope<TAB>file<TAB>query<TAB>line" cases and prints 1 or 0 for
// each: the file's settings decide, as the rules' owner reads them.
char const oracle_script[] = R"(
import plistlib, re, sys
folder = sys.argv[1]
def settings(name):
    if not name:
        return {}
    with open(folder + '/' + name, 'rb') as f:
        return plistlib.load(f)['settings']
def pattern(s, key, line):
    text = s.get(key)
    if not isinstance(text, str) or not text:
        return False
    try:
        return re.match(text, line) is not None
    except re.error:
        return False
def switch(s, key):
    value = s.get(key)
    return isinstance(value, bool) and value
two_level = {'increases': ('increaseIndentPattern', 'batchIncreaseIndentPattern'),
             'decreases': ('decreaseIndentPattern', 'batchDecreaseIndentPattern')}
single = {'bracket': 'bracketIndentNextLinePattern', 'disables': 'disableIndentNextLinePattern',
          'unindented': 'unIndentedLinePattern', 'cancels': 'cancelCompletion'}
switches = {'preserve': 'preserveIndent', 'parens': 'indentParens', 'square': 'indentSquareBrackets'}
for case in sys.stdin.buffer.read().decode('utf-8').split('\n')[:-1]:
    scope, name, query, line = case.split('\t')
    s = settings(name)
    kind, _, flag = query.partition(':')
    if kind in two_level:
        primary, batch = two_level[kind]
        answer = pattern(s, primary, line) or (flag != 'primary' and pattern(s, batch, line))
    elif kind in single:
        answer = pattern(s, single[kind], line)
    else:
        answer = switch(s, switches[kind])
    print(1 if answer else 0)
)";

// Names by hand which file decides for a scope, so the Python side never has to match scope
// selectors and a wrong choice by the store shows up as a differing answer.
struct scope_file {
    char const* scope;
    char const* file;  // the fixture whose settings apply there, "" for none
};

// text.plain has no file: Python then takes empty settings and answers 0 to every query, and the
// rules must answer false there.
scope_file const scopes[] = {
    {"source.demo", "Demo Indentation.tmPreferences"},
    {"source.dotstar", "Dot Star.tmPreferences"},
    {"source.faulty", "Faulty.tmPreferences"},
    {"text.plain", ""},
};

// "über {": split so the hex escape does not run into the letters.
char const u8_uber[] = "\xc3\xbc"
                       "ber {";

// Kept free of tabs and newlines, which separate the fields and cases sent to Python. "{" and "x {
// " differ in what precedes the brace, so a brace pattern searched for anywhere in the line,
// instead of at its start, would give itself away.
char const* const lines[] = {
    "if (x) {", "{", "  {  ", "x {  ", "x { y", "}", "    }", "case 1:", "  default:", "default", "while (a)",
    "if (b) x", "# pragma", "  #x", "return", "a = return", "yielded", "begin here", "", u8_uber,
};

// The ":batch" queries ask for the primary pattern or the batch one, not for the batch pattern
// alone; ":primary" leaves the batch pattern out.
char const* const line_queries[] = {"increases:primary", "increases:batch", "decreases:primary", "decreases:batch",
                                    "bracket",           "disables",        "unindented",        "cancels"};
char const* const switch_queries[] = {"preserve", "parens", "square"};

// Turns a query name into the call it stands for; the last argument of the two indent calls is
// true when the batch pattern must be left out. A name not listed falls through to
// indents_square_brackets, so a new query needs its own line before the final return, and a
// counterpart in the script's tables.
bool ask(IndentationRules& rules, std::string const& query, std::u32string const& line, ScopeName const* scope) {
    u32substring text(line);
    if (query == "increases:primary") return rules.increases_indent(text, scope, true);
    if (query == "increases:batch") return rules.increases_indent(text, scope, false);
    if (query == "decreases:primary") return rules.decreases_indent(text, scope, true);
    if (query == "decreases:batch") return rules.decreases_indent(text, scope, false);
    if (query == "bracket") return rules.bracket_indents_next_line(text, scope);
    if (query == "disables") return rules.disables_indent_next_line(text, scope);
    if (query == "unindented") return rules.is_unindented_line(text, scope);
    if (query == "cancels") return rules.cancels_completion(text, scope);
    if (query == "preserve") return rules.preserves_indent(scope);
    if (query == "parens") return rules.indents_parens(scope);
    return rules.indents_square_brackets(scope);
}

struct query_case {
    std::string scope;
    std::string file;
    std::string query;
    std::string line;
};

// Crosses the 4 scopes with 8 line queries over 20 lines and 3 switch queries: 4 * (8 * 20 + 3) =
// 652 cases. Switches read no line, so they are asked once with an empty one.
std::vector<query_case> every_case() {
    std::vector<query_case> cases;
    for (scope_file const& s : scopes) {
        for (char const* query : line_queries)
            for (char const* line : lines) cases.push_back({s.scope, s.file, query, line});
        for (char const* query : switch_queries) cases.push_back({s.scope, s.file, query, ""});
    }
    return cases;
}

TEST(indentation_rules, answers_as_python_reads_the_same_files) {
    init_core();
    std::vector<query_case> const cases = every_case();
    std::string input;
    // Every case ends in a newline, even the last, because the script drops the piece after the
    // final one. An empty line still leaves the third tab in place, so the split gives four
    // fields.
    for (query_case const& c : cases) input += c.scope + "\t" + c.file + "\t" + c.query + "\t" + c.line + "\n";
    std::string const expected =
        test_support::run_python(oracle_script, input, {preferences_testing::fixture_dir()});

    preferences_files files;
    auto store = files.make_store();
    IndentationRules rules(store.get());
    ScopeNameTable names;
    // Asked twice: the second round comes from the caches.
    for (int round = 0; round < 2; ++round) {
        std::string answers;
        for (query_case const& c : cases) {
            // The line becomes UTF-32 here while Python decodes the same UTF-8 bytes, so both
            // match code points.
            bool const answer = ask(rules, c.query, convert_utf8_to_utf32(substring(c.line)), names.intern(substring(c.scope)));
            answers += answer ? "1\n" : "0\n";
        }
        // Stops the test on a size mismatch, since the loop below indexes both strings up to the
        // last case.
        ASSERT_EQ(answers.size(), expected.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            // Each answer takes two characters, a digit and a newline, so case i stands at 2 * i:
            // case 3 at offset 6.
            EXPECT_EQ(answers[2 * i], expected[2 * i])
                << "round " << round << ": " << cases[i].scope << " " << cases[i].query << " '" << cases[i].line << "'";
        }
    }
}

TEST(indentation_rules, anchored_at_the_line_start_and_switches_only_by_booleans) {
    init_core();
    preferences_files files;
    auto store = files.make_store();
    IndentationRules rules(store.get());
    ScopeNameTable names;
    ScopeName const* demo = names.intern(substring("source.demo"));
    ScopeName const* dotstar = names.intern(substring("source.dotstar"));
    // The brace pattern must match from the first character; with ".*" in
    // front it matches text before the brace.
    EXPECT_FALSE(rules.increases_indent(U"x {", demo, true));
    EXPECT_TRUE(rules.increases_indent(U"{", demo, true));
    EXPECT_TRUE(rules.increases_indent(U"x {", dotstar, true));
    // The integer 1 is off, <true/> on; the string "1" off.
    EXPECT_FALSE(rules.preserves_indent(demo));
    EXPECT_TRUE(rules.preserves_indent(dotstar));
    EXPECT_FALSE(rules.indents_parens(dotstar));
    EXPECT_TRUE(rules.indents_parens(demo));
    // Only the batch pattern knows "case": primary-only answers no.
    EXPECT_FALSE(rules.increases_indent(U"case 1:", demo, true));
    EXPECT_TRUE(rules.increases_indent(U"case 1:", demo, false));
}

TEST(indentation_rules, no_store_answers_false) {
    init_core();
    // With no store to ask, the rules must answer false even for "{", which the demo settings
    // match.
    IndentationRules rules(nullptr);
    ScopeNameTable names;
    ScopeName const* demo = names.intern(substring("source.demo"));
    EXPECT_FALSE(rules.increases_indent(U"{", demo, false));
    EXPECT_FALSE(rules.is_unindented_line(U"#", demo));
    EXPECT_FALSE(rules.indents_parens(demo));
}

TEST(indentation_rules, a_faulty_pattern_is_logged_once_per_buffer_and_never_matches) {
    init_core();
    preferences_files files;
    auto store = files.make_store();
    ScopeNameTable names;
    ScopeName const* faulty = names.intern(substring("source.faulty"));
    ScopeName const* faulty2 = names.intern(substring("source.faulty2"));
    // The store is shared by both rounds but the rules object is new in each, so a report in the
    // second round shows that the memory of reported faults belongs to the rules, not to the store
    // or the process.
    for (int buffer = 0; buffer < 2; ++buffer) {
        test_support::log_lines log;
        IndentationRules rules(store.get());
        EXPECT_FALSE(rules.increases_indent(U"(unclosed", faulty, true));
        // A second scope asking for the same faulty pattern must add no second report.
        EXPECT_FALSE(rules.increases_indent(U"(unclosed", faulty2, true));
        // The batch pattern beside it still works.
        EXPECT_TRUE(rules.increases_indent(U"begin x", faulty, false));
        // An integer where a pattern belongs never matches and is no fault.
        EXPECT_FALSE(rules.decreases_indent(U"7", faulty, true));
        std::vector<std::string> const reports = log.containing("unable to parse increaseIndentPattern: ");
        // Must stop here when the count is wrong, because reports[0] is read next.
        ASSERT_EQ(reports.size(), 1u) << "buffer " << buffer;
        EXPECT_NE(reports[0].find(" in regex (unclosed"), std::string::npos) << reports[0];
        EXPECT_TRUE(log.containing("unable to parse decreaseIndentPattern").empty());
    }
}

std::string with_pattern(std::string preferences, std::string const& old_text, std::string const& new_text) {
    // Replaces the first occurrence. The old text has to be there: otherwise find gives npos and
    // replace throws std::out_of_range, so a changed fixture fails loudly instead of leaving the
    // pattern as it was.
    preferences.replace(preferences.find(old_text), old_text.size(), new_text);
    return preferences;
}

TEST(indentation_rules, a_reload_follows_changed_patterns_and_keeps_unchanged_ones_compiled) {
    init_core();
    preferences_files files;
    auto store = files.make_store();
    IndentationRules rules(store.get());
    ScopeNameTable names;
    ScopeName const* demo = names.intern(substring("source.demo"));
    ScopeName const* dotstar = names.intern(substring("source.dotstar"));
    EXPECT_TRUE(rules.increases_indent(U"{", demo, true));
    EXPECT_TRUE(rules.increases_indent(U"x {", dotstar, true));
    EXPECT_TRUE(rules.is_unindented_line(U"#", demo));
    // Taken after the three questions above, so the patterns they need are already counted and a
    // later rise comes from the reload.
    unsigned long const compiled = rules.compiled_pattern_count();

    std::string const path = "Packages/Demo/Demo Indentation.tmPreferences";
    files.set(path, with_pattern(files.loader.files[path].bytes, "<string>\\{\\s*$</string>", "<string>do\\b</string>"));
    store->load();

    // The first two answers show that the old pattern is gone and the new one in force. The two
    // after them ask for patterns that the reload left alone, which must go on matching.
    EXPECT_FALSE(rules.increases_indent(U"{", demo, true));
    EXPECT_TRUE(rules.increases_indent(U"do it", demo, true));
    EXPECT_TRUE(rules.increases_indent(U"x {", dotstar, true));
    EXPECT_TRUE(rules.is_unindented_line(U"#", demo));
    // Only the new text was compiled.
    EXPECT_EQ(rules.compiled_pattern_count(), compiled + 1);
}

}  // namespace
