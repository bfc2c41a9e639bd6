// The conversion of property-list grammars: its rules case by case, and
// every grammar of the shared test data next to an independent model.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/read_file.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/read_tmlanguage.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/definition_dump.h"
#include "tests/tandril/text/lexer/syntax_reader_fixture.h"

namespace {

// Every conversion in the fixture reads this one path, and the expected refusals end with " in "
// and this path.
constexpr char grammar_path[] = "Packages/G/G.tmLanguage";

// Holds the loader's in-memory files and the string table. The definitions carry string ids, so a
// result can be turned back into text only through the same fixture that converted it.
class tmlanguage_test : public ::testing::Test {
protected:
    // The keys are registered before any grammar is read. gtest builds a new fixture for each
    // test, so this runs several times in one process.
    tmlanguage_test() { register_plist_keys(); }

    // A grammar named G with the given top-level entries, each with a time
    // of its own.
    parse_result<SyntaxDefinition> convert(std::string const& entries, bool named = true) {
        // Each call replaces the file at the same path. The entries are pasted in unescaped after
        // the name, so the caller has to pass balanced tags and keep the order it wants to test.
        // With named false the dictionary holds just the entries.
        files.loader.files[grammar_path] = {
            "<plist><dict>" + std::string(named ? "<key>name</key><string>G</string>" : "") + entries +
                "</dict></plist>",
            ++mtime};
        return read_tmlanguage(&files.loader, &files.table, grammar_path);
    }
    // Returns the message of a refused grammar. A grammar that converts yields "converted", which
    // matches no expected message, so the caller's comparison fails and shows what happened. The
    // error's location and file must stay empty here, because the key path and the file name are
    // part of the message itself.
    std::string refusal(std::string const& entries) {
        parse_result<SyntaxDefinition> read = convert(entries);
        if (read.ok()) return "converted";
        EXPECT_EQ(read.error().location, source_location{});
        EXPECT_EQ(read.error().file, "");
        return read.error().message;
    }
    // The reference points into the definition passed in, so the parse result that owns it has to
    // outlive the use.
    ContextDefinition const& context(SyntaxDefinition const& d, char const* name) {
        return files.context_named(d, name);
    }
    std::string text(LocatedString const& s) { return s.id == no_text ? "<none>" : files.text(s.id); }
    std::string texts(std::vector<LocatedString> const& list) {
        std::string joined;
        for (LocatedString const& s : list) joined += (joined.empty() ? "" : ",") + text(s);
        return joined;
    }

    lexer_test::syntax_files files;
    int64_t mtime = 0;
};

std::string patterns(std::string const& rules) { return "<key>patterns</key><array>" + rules + "</array>"; }
// Puts the same rule in front of another one to move that one's index: eleven copies place the
// next rule at patterns.11, which gives the key path an index of two digits.
std::string repeated(int times, std::string const& rule) {
    std::string rules;
    for (int i = 0; i < times; ++i) rules += rule;
    return rules;
}
// The end pattern is derived from the begin pattern, "a" giving "a-end", so a test can tell from
// the match text alone which rule a pop pattern came from. The extra entries land inside the
// rule's own dictionary, after its end key.
std::string begin_rule(std::string const& begin, std::string const& extra = "") {
    return "<dict><key>begin</key><string>" + begin + "</string><key>end</key><string>" + begin +
           "-end</string>" + extra + "</dict>";
}

TEST_F(tmlanguage_test, refusals_carry_their_messages) {
    // Each message starts with the refusal's own text and names the key
    // path of the value and the file, so that a user can find the cause.
    struct refusal_case {
        // Just the entries beside the name, since refusal() supplies that. The file part of the
        // message is left out of the table as well and added in the loop.
        std::string entries;
        char const* message;
    } const cases[] = {
        {"<key>scopeName</key><integer>1</integer>", "Wrong type for key scopeName expected string at key scopeName"},
        {"<key>hidden</key><string>yes</string>", "Wrong type for key hidden expected bool at key hidden"},
        {"<key>fileTypes</key><string>c</string>", "Expected array at key fileTypes"},
        {"<key>fileTypes</key><array><string>c</string><integer>1</integer></array>",
         "Expected string at key fileTypes.1"},
        {"<key>patterns</key><dict/>", "Patterns must be an array at key patterns"},
        {"<key>repository</key><array/>", "Expected dictionary at key repository"},
        {patterns("<string>x</string>"), "Expected dictionary at key patterns.0"},
        {patterns("<dict><key>begin</key><string>a</string></dict>"), "Expected key end at key patterns.0"},
        {patterns("<dict><key>begin</key><string>a</string><key>while</key><string>b</string></dict>"),
         "Expected key end at key patterns.0"},
        {patterns(begin_rule("a", "<key>applyEndPatternLast</key><true/>")),
         "applyEndPatternLast must be an integer at key patterns.0.applyEndPatternLast"},
        {patterns(begin_rule("a", "<key>applyEndPatternLast</key><string>1</string>")),
         "applyEndPatternLast must be an integer at key patterns.0.applyEndPatternLast"},
        {patterns("<dict><key>x</key><true/></dict><dict><key>include</key><string>$other</string></dict>"),
         "Unknown include $other at key patterns.1.include"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>1</key><dict>"
                  "<key>name</key><string>n</string><key>patterns</key><array/></dict></dict></dict>"),
         "Unexpected capture value at key patterns.0.captures.1"},
        {"<key>repository</key><dict><key>string</key><dict><key>begin</key><string>a</string><key>end</key>"
         "<string>b</string><key>patterns</key><array><dict><key>match</key><string>a</string>"
         "<key>captures</key><dict><key>0</key><dict><key>comment</key><string>c</string><key>name</key>"
         "<string>n</string></dict></dict></dict></array></dict></dict>",
         "Unexpected capture value at key repository.string.patterns.0.captures.0"},
        {"<key>repository</key><dict><key>s</key><dict><key>begin</key><string>a</string><key>end</key>"
         "<string>b</string><key>beginCaptures</key><dict><key>2</key><string>n</string></dict></dict></dict>",
         "Expected dictionary at key repository.s.beginCaptures.2"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>-1</key><dict>"
                  "<key>name</key><string>n</string></dict></dict></dict>"),
         "Unexpected key value at key patterns.0.captures.-1"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>257</key><dict>"
                  "<key>name</key><string>n</string></dict></dict></dict>"),
         "Unexpected key value at key patterns.0.captures.257"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>1</key><dict>"
                  "<key>name</key><integer>1</integer></dict></dict></dict>"),
         "Capture value must be string at key patterns.0.captures.1.name"},
        {patterns("<dict><key>match</key><string>a</string><key>captures</key><dict><key>1</key>"
                  "<string>n</string></dict></dict>"),
         "Expected dictionary at key patterns.0.captures.1"},
        {patterns("<dict><key>match</key><integer>1</integer></dict>"),
         "Wrong type for key match expected string at key patterns.0.match"},
        // Paths through nested rules, past indexes of two digits, from a
        // repository entry down.
        {"<key>repository</key><dict><key>r</key><dict>" +
             patterns(repeated(11, "<dict><key>match</key><string>m</string></dict>") +
                      begin_rule("a", patterns("<dict><key>match</key><integer>1</integer></dict>"))) +
             "</dict></dict>",
         "Wrong type for key match expected string at key repository.r.patterns.11.patterns.0.match"},
        {"<key>repository</key><dict><key>r</key><dict>" +
             patterns(begin_rule("a", patterns(repeated(10, "<dict><key>include</key><string>#r</string></dict>") +
                                               "<dict><key>include</key><string>$other</string></dict>"))) +
             "</dict></dict>",
         "Unknown include $other at key repository.r.patterns.0.patterns.10.include"},
    };
    for (refusal_case const& c : cases) {
        // The entries are printed on failure because several cases expect the same message at the
        // same key path.
        EXPECT_EQ(refusal(c.entries), std::string(c.message) + " in " + grammar_path) << c.entries;
    }
    // This case cannot go through refusal(), which always supplies a name. The key is absent from
    // the top-level dictionary, so the message has no "at key" part.
    parse_result<SyntaxDefinition> unnamed = convert("", false);
    ASSERT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.error().message, std::string("Expected key name in ") + grammar_path);
}

TEST_F(tmlanguage_test, header_fields_come_from_the_top_level) {
    // The entries leave out scopeName, so the checks below cover both header fields that are given
    // and one that is not.
    parse_result<SyntaxDefinition> read =
        convert("<key>fileTypes</key><array><string>g</string><string>gg</string></array>"
                "<key>hidden</key><true/><key>firstLineMatch</key><string>^#!</string>");
    ASSERT_TRUE(read.ok()) << read.error().message;
    SyntaxDefinition const& d = read.value();
    EXPECT_EQ(text(d.name), "G");
    // No entry sets a symbol name; it takes the value of the grammar's name.
    EXPECT_EQ(text(d.symbol_name), "G");
    EXPECT_EQ(text(d.scope), "<none>");
    EXPECT_EQ(text(d.first_line_match), "^#!");
    EXPECT_EQ(texts(d.file_extensions), "g,gg");
    EXPECT_TRUE(d.hidden);
    // Strings from a property list carry the default location, not a line and column. The file is
    // still recorded, on the context, as the table's id of the path.
    EXPECT_EQ(d.name.location, source_location{});
    EXPECT_EQ(context(d, "main").file, files.table.find16(grammar_path));
    // The checker returns an empty string when it finds nothing wrong, so a failure prints its
    // complaint.
    EXPECT_EQ(check_syntax_definition(d, files.table), "");
}

// The number in a name is the count of contexts that exist when the rule is reached, and nested
// rules are taken before the next sibling. main is there first, so "a" becomes #anon_1, its nested
// "inner" #anon_2 and "b" #anon_3. A change in the order of the walk changes these names.
TEST_F(tmlanguage_test, begin_rules_become_anonymous_contexts_numbered_by_the_context_count) {
    parse_result<SyntaxDefinition> read = convert(
        patterns(begin_rule("a", patterns(begin_rule("inner"))) + begin_rule("b") +
                 "<dict><key>match</key><string>m</string><key>name</key><string>s.m</string></dict>"));
    ASSERT_TRUE(read.ok()) << read.error().message;
    SyntaxDefinition const& d = read.value();
    ContextDefinition const& main = context(d, "main");
    ASSERT_EQ(main.patterns.size(), 3u);
    // The begin pattern stays in the enclosing context and pushes the anonymous one.
    EXPECT_EQ(texts(main.patterns[0].targets), "#anon_1");
    EXPECT_EQ(main.patterns[0].action, action_push);
    EXPECT_EQ(texts(main.patterns[1].targets), "#anon_3");
    EXPECT_EQ(text(main.patterns[2].scope), "s.m");
    ContextDefinition const& first = context(d, "#anon_1");
    ASSERT_EQ(first.patterns.size(), 2u);
    // The rule's end becomes an ordinary match at the front of its own context, popping one level.
    // The nested rules follow it, which is why "inner" is at index 1.
    EXPECT_EQ(text(first.patterns[0].match), "a-end");
    EXPECT_EQ(first.patterns[0].action, action_pop);
    EXPECT_EQ(first.patterns[0].pop, 1);
    EXPECT_EQ(first.patterns[0].source, no_text);
    EXPECT_EQ(texts(first.patterns[1].targets), "#anon_2");
    EXPECT_EQ(text(context(d, "#anon_2").patterns[0].match), "inner-end");
    // main and the three begin rules; the plain match rule makes no context.
    EXPECT_EQ(d.contexts.size(), 4u);
    EXPECT_EQ(check_syntax_definition(d, files.table), "");
}

// The integer 2 counts as not set, like 0. Booleans and strings do not get this far: they are
// refused, as the refusal cases show.
TEST_F(tmlanguage_test, the_end_pattern_goes_last_only_for_the_integer_one) {
    struct placement {
        char const* value;
        bool last;
    } const cases[] = {{"<integer>1</integer>", true}, {"<integer>0</integer>", false}, {"<integer>2</integer>", false}};
    for (placement const& c : cases) {
        parse_result<SyntaxDefinition> read = convert(patterns(begin_rule(
            "a", std::string("<key>applyEndPatternLast</key>") + c.value +
                     patterns("<dict><key>match</key><string>x</string></dict>"))));
        ASSERT_TRUE(read.ok()) << read.error().message;
        ContextDefinition const& inner = context(read.value(), "#anon_1");
        // The context holds the end pattern and the one nested match, so the pop is at index 1
        // when it goes last and at index 0 otherwise.
        ASSERT_EQ(inner.patterns.size(), 2u);
        EXPECT_EQ(inner.patterns[c.last ? 1 : 0].action, action_pop) << c.value;
    }
}

TEST_F(tmlanguage_test, captures_fill_groups_by_number) {
    // One numbered capture entry. The group is a string because the spelling of the key matters:
    // "1" and "01" are different keys for the same group.
    auto capture = [](char const* group, char const* scope) {
        return std::string("<key>") + group + "</key><dict><key>name</key><string>" + scope + "</string></dict>";
    };
    parse_result<SyntaxDefinition> read = convert(patterns(
        "<dict><key>match</key><string>m</string><key>captures</key><dict>" + capture("2", "two") + "</dict></dict>" +
        begin_rule("a", "<key>captures</key><dict>" + capture("1", "both") + "</dict>") +
        begin_rule("b", "<key>captures</key><dict>" + capture("1", "end") + "</dict><key>beginCaptures</key><dict>" +
                            capture("0", "begin") + "</dict>") +
        "<dict><key>match</key><string>n</string><key>captures</key><dict>" + capture("1", "first") +
        capture("01", "last") + "</dict></dict>"));
    ASSERT_TRUE(read.ok()) << read.error().message;
    SyntaxDefinition const& d = read.value();
    ContextDefinition const& main = context(d, "main");
    // Naming group 2 makes a list of three, with the groups below it unset.
    EXPECT_EQ(texts(main.patterns[0].captures), "<none>,<none>,two");
    // With captures alone, the begin pattern and the end pattern both receive the list.
    EXPECT_EQ(texts(main.patterns[1].captures), "<none>,both");
    EXPECT_EQ(texts(context(d, "#anon_1").patterns[0].captures), "<none>,both");
    // beginCaptures replaces captures for the begin pattern, while the end pattern still takes
    // captures. The "end" scope of group 1 therefore does not show up here.
    EXPECT_EQ(texts(main.patterns[2].captures), "begin");
    EXPECT_EQ(texts(context(d, "#anon_2").patterns[0].captures), "<none>,end");
    // Both keys read as group 1, and the later entry in the dictionary wins.
    EXPECT_EQ(texts(main.patterns[3].captures), "<none>,last");
}

// As in atoi, leading blanks and a sign are accepted, reading stops at the first character that is
// no digit, and a key without a leading number gives 0. So "3x" is group 3 and "x3" is group 0.
// The keys with many leading zeros show that the value decides, not the length, and the one of
// twenty digits must be refused, not wrap round to a small group.
TEST_F(tmlanguage_test, capture_keys_are_read_as_atoi_reads_them) {
    // Plain numbers take a shorter way than other keys; both must agree.
    struct key_case {
        char const* key;
        char const* captures;  // of the match, or the refusal
    } const cases[] = {
        {"3", "<none>,<none>,<none>,s"},
        {"003", "<none>,<none>,<none>,s"},
        {" 3", "<none>,<none>,<none>,s"},
        {"+3", "<none>,<none>,<none>,s"},
        {"3x", "<none>,<none>,<none>,s"},
        {"x3", "s"},
        {"257", "refused"},
        {"000000257", "refused"},
        {"0000000003", "<none>,<none>,<none>,s"},
        {"999999999", "refused"},
        {"99999999999999999999", "refused"},
        {"-0", "s"},
    };
    for (key_case const& c : cases) {
        std::string const rule = std::string("<dict><key>match</key><string>m</string><key>captures</key><dict><key>") +
                                 c.key + "</key><dict><key>name</key><string>s</string></dict></dict></dict>";
        parse_result<SyntaxDefinition> read = convert(patterns(rule));
        // Any refusal counts as "refused" here; the wording is covered by the refusal cases.
        std::string const captures =
            read.ok() ? texts(context(read.value(), "main").patterns[0].captures) : std::string("refused");
        EXPECT_EQ(captures, c.captures) << "key \"" << c.key << "\"";
    }
}

// A leading "#" names a repository entry and gives its escaped context name, while other scope
// names get the prefix "scope:" and keep their own "#". In "#a/b:c#d" the first "#" is dropped, a
// "." goes in front, and "/", ":" and the second "#" become ".s", ".c" and ".h", giving
// ".a.sb.cc.hd". An empty include is not refused; it becomes "scope:" with nothing after it.
TEST_F(tmlanguage_test, includes_map_to_context_references) {
    struct include_case {
        char const* include;
        char const* target;
    } const cases[] = {{"#string.quoted", ".string..quoted"}, {"source.c#main", "scope:source.c#main"},
                       {"$self", "main"},                     {"$base", "$top_level_main"},
                       {"", "scope:"},                        {"#a/b:c#d", ".a.sb.cc.hd"}};
    for (include_case const& c : cases) {
        parse_result<SyntaxDefinition> read =
            convert(patterns(std::string("<dict><key>include</key><string>") + c.include + "</string></dict>"));
        ASSERT_TRUE(read.ok()) << read.error().message;
        PatternDefinition const& p = context(read.value(), "main").patterns.at(0);
        EXPECT_EQ(p.kind, PatternDefinition::kind_include);
        EXPECT_EQ(text(p.include), c.target) << c.include;
    }
}

TEST_F(tmlanguage_test, repository_entries_become_escaped_contexts) {
    EXPECT_EQ(repository_context_name("a.b#c:d/e"), ".a..b.hc.cd.se");
    // The doubling of dots keeps escaped names distinct: "a.h" gives ".a..h" and "a#" gives
    // ".a.h". Without it the two entries would share one context.
    EXPECT_NE(repository_context_name("a.h"), repository_context_name("a#"));
    // The repository stands before the patterns in this text, yet the patterns are converted
    // first, so the numbering does not follow the order of these two keys.
    parse_result<SyntaxDefinition> read = convert(
        "<key>repository</key><dict><key>x.y</key>" + begin_rule("r") +
        "<key>unknown</key><dict><key>comment</key><string>no rule</string></dict>"
        "<key>list</key><dict>" + patterns("<dict><key>foo</key><true/></dict>") + "</dict></dict>" +
        patterns(begin_rule("top")));
    ASSERT_TRUE(read.ok()) << read.error().message;
    SyntaxDefinition const& d = read.value();
    // main, the top-level rule's context, the entry, its begin rule's
    // context and the list; the unknown rule is dropped.
    EXPECT_EQ(d.contexts.size(), 5u);
    // main, #anon_1 for the top-level rule and the entry's own context come first, so the entry's
    // begin rule is number 3. The entry's context holds the pattern that pushes it.
    EXPECT_EQ(texts(context(d, ".x..y").patterns.at(0).targets), "#anon_3");
    // A pattern without any known rule key is dropped, but the list around it stays as an empty
    // context, so that includes of it still have a target.
    EXPECT_EQ(context(d, ".list").patterns.size(), 0u);
    // The position of end() means that the name was not found.
    EXPECT_EQ(d.contexts.find(files.table.find16(".unknown")), d.contexts.end().position());
    EXPECT_EQ(check_syntax_definition(d, files.table), "");
}

// A failed read is recorded without stopping the test, since gtest's ASSERT macros cannot be used
// in a function that returns a value.
std::string file_bytes(std::string const& path) {
    std::string bytes;
    EXPECT_TRUE(read_file(path.c_str(), &bytes, 1ul << 30, nullptr)) << path;
    return bytes;
}

std::string model_script() { return test_support::source_dir() + "/tests/tandril/text/lexer/tm_model.py"; }

// The grammars are converted one by one and their dumps gathered, then the model judges them all
// in a single run.
TEST_F(tmlanguage_test, every_shared_grammar_converts_as_the_model_does) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::string data = test_support::shared_testdata_dir();
    test_support::command_output listed = test_support::run_command(
        {"python3", model_script(), "list", data + "/textmate", data + "/vscode-textmate/test-cases"});
    std::istringstream paths(listed.out);
    std::string lines;
    int grammars = 0;
    // The script lists one path per line. The count goes up with each path and also gives each
    // grammar its resource name.
    for (std::string path; std::getline(paths, path); ++grammars) {
        // A loader and a table of its own keep strings and files of one grammar out of the next.
        lexer_test::syntax_files own;
        std::string resource = "Packages/Grammars/" + std::to_string(grammars) + ".tmLanguage";
        own.loader.files[resource] = {file_bytes(path), 1};
        parse_result<SyntaxDefinition> read = read_tmlanguage(&own.loader, &own.table, resource);
        // A refusal is no failure at this point. It goes into the dump as well, so the model
        // decides whether the grammar should have been refused.
        if (read.ok()) {
            EXPECT_EQ(check_syntax_definition(read.value(), own.table), "") << path;
        }
        // One line per grammar, with tabs between the real path, the resource name and the dump.
        // The model needs the first to read the file.
        lines += path + "\t" + resource + "\t" + lexer_test::definition_dump(own.table, false)(read) + "\n";
    }
    if (grammars == 0) GTEST_SKIP() << "no grammars under ../shared/testdata";
    test_support::command_output report = test_support::run_command({"python3", model_script(), "compare"}, lines);
    EXPECT_EQ(report.exit_status, 0) << report.out;
}

}  // namespace
