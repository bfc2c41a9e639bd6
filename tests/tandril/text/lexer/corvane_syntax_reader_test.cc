/*
 * Feeds small syntax files to the reader and checks the definition, or the error, that comes back.
 * Most tests write a body into an in-memory set of files, read it and look up contexts and texts
 * through the same object, because a definition holds ids into that object's string table. The
 * fixture puts two header lines before a written body, so with rows counted from zero the body
 * starts at row 2. Some results also go through the definition checker, and the last test covers
 * the predicates for context names.
 */
#include "tandril/text/lexer/corvane_syntax_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/lexer/parse_yaml.h"
#include "tests/tandril/text/lexer/syntax_reader_fixture.h"

namespace {

using lexer_test::main_path;
using lexer_test::syntax_files;

// A file whose main context holds the given entry lines (indented four
// spaces), each line of `entries` on line 5 and below.
std::string with_main(std::string const& entries) { return "scope: source.t\ncontexts:\n  main:\n" + entries; }

// Row and column count from zero, over the file with its two header lines; -1 for both means that
// the error has no place, as for a missing scope. Entries passed through with_main start at row 5,
// after the header and three lines of its own.
struct refusal_row {
    std::string body;
    int row;
    int column;
    bool in_file;  // the error names the file (else its file is empty)
    char const* message;
};

// Every refusal of the reader, with its place.
TEST(corvane_syntax_reader, refusals_name_their_place_and_file) {
    // The place is that of the offending value or, for faults of a whole entry, of the entry's
    // first key at column 6. For "push: 5" below a match it is row 6, column 12: six blanks, then
    // the six characters of "push: ". A bad capture index is reported at its entry, not at the
    // capture. Version 257 is there because it would turn into 1 if it were cut to eight bits
    // before the check. A branch_point must be unique across contexts, and the second use is the
    // one reported.
    refusal_row const rows[] = {
        {"- a\n", 2, 0, true, "top level value must be a map"},
        {"version: 3\nscope: s\ncontexts: {main: []}\n", 2, 0, true, "version must be 1 or 2"},
        {"version: 257\nscope: s\ncontexts: {main: []}\n", 2, 0, true, "version must be 1 or 2"},
        {"version: 0.5\nscope: s\ncontexts: {main: []}\n", 2, 0, true, "version must be 1 or 2"},
        {"contexts: {main: []}\n", -1, -1, true, "missing required key scope"},
        {"scope: 5\ncontexts: {main: []}\n", -1, -1, true, "missing required key scope"},
        {"scope: s\ncontexts:\n  main: 5\n", 4, 8, false, "patterns must be a vector"},
        {"name: J\nscope: source.j\ncontexts:\n  main:\n    - match: x\n  :\n    - match: y\n", 8, 4, true,
         "a context name must not be empty"},
        {"scope: s\ncontexts:\n  main: []\n  \"\": []\n", 5, 6, true, "a context name must not be empty"},
        {with_main("    - meta-scope: x\n"), 5, 6, true, "expected meta_scope, not meta-scope"},
        {with_main("    - meta-content-scope: x\n"), 5, 6, true,
         "expected meta_content_scope, not meta-content-scope"},
        {with_main("    - meta-include-prototype: x\n"), 5, 6, true,
         "expected meta_include_prototype, not meta-include-prototype"},
        {with_main("    - match: a\n      with-prototype: []\n"), 5, 6, true,
         "expected with_prototype, not with-prototype"},
        {with_main("    - meta_append: true\n    - meta_prepend: true\n"), 6, 6, true,
         "meta_prepend and meta_append are exclusive options"},
        {with_main("    - meta_prepend: true\n    - meta_append: true\n"), 6, 6, true,
         "meta_prepend and meta_append are exclusive options"},
        {with_main("    - clear_scopes: 0\n"), 5, 6, true, "clear_scopes must be greater than or equal to 1"},
        {with_main("    - clear_scopes: -1\n"), 5, 6, true, "clear_scopes must be greater than or equal to 1"},
        {with_main("    - clear_scopes: all\n"), 5, 6, true, "clear_scopes must be a boolean or an integer"},
        {with_main("    - match: a\n      include: b\n"), 5, 6, true, "must specify match or include, not both"},
        {with_main("    - scope: a\n"), 5, 6, true, "expected match or include"},
        {with_main("    - plain text\n"), 5, 6, true, "expected match or include"},
        {with_main("    - include: [a]\n"), 5, 6, true, "include must be a string"},
        {with_main("    - match: [a]\n"), 5, 13, true, "invalid type for match"},
        {with_main("    - match: a\n      branch: [b]\n"), 5, 6, true, "must specify branch_point with branch"},
        {"scope: s\ncontexts:\n  a:\n    - match: x\n      branch: [b]\n      branch_point: bp\n"
         "  main:\n    - match: y\n      branch: [b]\n      branch_point: bp\n",
         11, 20, true, "duplicate branch_point bp"},
        {with_main("    - match: a\n      fail: bp\n      scope: s\n"), 7, 13, true,
         "may not specify scope with fail"},
        {with_main("    - match: a\n      fail: bp\n      captures: {1: s}\n"), 7, 16, true,
         "may not specify captures with fail"},
        {with_main("    - match: a\n      embed: b\n"), 5, 6, true, "must specify escape with embed"},
        {with_main("    - match: a\n      pop: 0\n"), 5, 6, true, "pop must be true or an integer >= 1"},
        {with_main("    - match: a\n      push: b\n      pop: -2\n"), 5, 6, true,
         "pop must be true or an integer >= 1"},
        {with_main("    - match: a\n      push: 5\n"), 6, 12, true,
         "unexpected action type, expected string or a list of strings"},
        {with_main("    - match: a\n      set: [b, 5]\n"), 6, 11, true,
         "unexpected action type, expected string or a list of strings"},
        {with_main("    - match: a\n      embed: [{match: b}]\n      escape: c\n"), 6, 13, true,
         "unexpected action type, expected string or a list of strings"},
        {with_main("    - match: a\n      captures: {0: s, 2: t, x: u}\n"), 5, 6, true, "bad capture index"},
        {with_main("    - match: a\n      captures: {257: s}\n"), 5, 6, true, "bad capture index"},
        {with_main("    - match: a\n      captures: {-1: s}\n"), 5, 6, true, "bad capture index"},
        {with_main("    - match: a\n      captures: {1: [s]}\n"), 5, 6, true, "capture scope must be a string"},
        {with_main("    - match: a\n      embed: b\n      escape: c\n      escape_captures: {z: s}\n"), 5, 6,
         true, "bad capture index"},
        {with_main("    - match: a\n      with_prototype:\n        - meta_scope: m\n"), 7, 10, true,
         "expected match or include"},
    };
    for (refusal_row const& r : rows) {
        syntax_files files;
        files.write(main_path, r.body);
        parse_result<SyntaxDefinition> read = files.read();
        ASSERT_FALSE(read.ok()) << r.body;
        // The casts are needed because braces do not allow an int variable to narrow to int16_t.
        // The extra parentheses keep the macro from taking the commas inside the braces as its
        // own.
        EXPECT_EQ(read.error(), (parse_error{{static_cast<int16_t>(r.row), static_cast<int16_t>(r.column)},
                                             r.in_file ? main_path : "", r.message}))
            << r.body;
    }
}

// Covers failures before there is any definition to check: no file, text that is not YAML, and no
// %YAML line. In the first two the error's file is empty and the path stands in the message
// instead.
TEST(corvane_syntax_reader, unreadable_and_unparsable_files) {
    syntax_files files;
    parse_result<SyntaxDefinition> read = files.read("Packages/T/missing.corvane-syntax");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (parse_error{{}, "", "Unable to read Packages/T/missing.corvane-syntax"}));

    std::string const broken = "scope: s\ncontexts: [\n";
    files.write(main_path, broken);
    read = files.read();
    ASSERT_FALSE(read.ok());
    // The expected text is built from the YAML parser's own error on the same bytes, header
    // included, so a change of its wording does not break this test. Rows and columns count from
    // zero in the error and from one in the message, hence the additions.
    parse_result<value> yaml = parse_yaml("%YAML 1.2\n---\n" + broken);
    ASSERT_FALSE(yaml.ok());
    std::string expected = "Error trying to parse corvane-syntax: " + yaml.error().message + " in " + main_path + ":" +
                           std::to_string(yaml.error().location.row + 1) + ":" +
                           std::to_string(yaml.error().location.column + 1);
    EXPECT_EQ(read.error(), (parse_error{{}, "", expected}));

    // Stored directly in the loader, because write would add the %YAML line whose absence is
    // tested.
    files.loader.files[main_path].bytes = "scope: s\n";
    read = files.read();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message,
              std::string("Error trying to parse corvane-syntax: %YAML indicator is required in ") + main_path);
}

TEST(corvane_syntax_reader, header_keys_of_the_wrong_type_are_ignored) {
    syntax_files files;
    // Most of these values have a type the reader does not take for their key, and the read must
    // still succeed. The keys stand on rows 2 to 10 in this order, which gives the places checked
    // below.
    files.write(main_path,
                "name: Demo\nsymbol_name: Sym\nscope: source.t\nfile_extensions: [a, 5, c]\n"
                "hidden_file_extensions: single\nhidden: yes\nfirst_line_match: [x]\nversion: 2.9\n"
                "contexts: {main: []}\n");
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    SyntaxDefinition const& d = read.value();
    EXPECT_EQ(files.text(d.name.id), "Demo");
    EXPECT_EQ(d.name.location, (source_location{2, 6}));
    EXPECT_EQ(files.text(d.symbol_name.id), "Sym");  // not overwritten by name
    // The fraction of 2.9 is dropped.
    EXPECT_EQ(d.version, 2);
    // The list [a, 5, c] gives two entries: "a", then an empty one for the 5. The "c" after it is
    // not taken.
    ASSERT_EQ(d.file_extensions.size(), 2u);
    EXPECT_EQ(files.text(d.file_extensions[0].id), "a");
    EXPECT_EQ(d.file_extensions[1], LocatedString{});
    EXPECT_TRUE(d.hidden_file_extensions.empty());
    EXPECT_FALSE(d.hidden);  // "yes" is a string
    EXPECT_EQ(d.first_line_match, LocatedString{});
    EXPECT_EQ(files.context_named(d, "main").version, 2);
    // This is the place of the context's value, not of its name: the "[" comes after the ten
    // characters of "contexts: " and the seven of "{main: ".
    EXPECT_EQ(files.context_named(d, "main").location, (source_location{10, 17}));
    EXPECT_EQ(check_syntax_definition(d, files.table), "");

    files.write(main_path, "name: ''\nscope: s\ncontexts: {main: []}\n");
    read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    // An empty name counts as no text but keeps its place. This differs from an empty include,
    // which keeps a text of its own.
    EXPECT_EQ(read.value().name, (LocatedString{no_text, {2, 6}}));
}

// One read pattern described compactly: action, pop, targets.
std::string action_of(syntax_files const& files, PatternDefinition const& p) {
    // A set of one context that pops two levels reads "3/2 a"; a pattern without targets ends
    // after the pop count.
    std::string text = std::to_string(p.action) + "/" + std::to_string(p.pop);
    for (LocatedString const& target : p.targets) text += " " + files.text(target.id);
    return text;
}

TEST(corvane_syntax_reader, actions_and_pops) {
    struct row {
        char const* keys;
        char const* expected;
    };
    // The first number is the action: 0 none, 1 push, 2 pop, 3 set, 4 embed, 5 branch, 6 fail. A
    // set pops one level unless told otherwise, while a push pops none without a pop key. A
    // fraction is dropped, so 2.7 pops 2, and "yes" is a string here, not a boolean, so it pops
    // nothing. A fail whose value is a list is passed over and the push beside it counts. An empty
    // push list is still a push, with no targets.
    row const rows[] = {
        {"set: a", "3/1 a"},
        {"set: a\n      pop: 2", "3/2 a"},
        {"push: a\n      pop: true", "1/1 a"},
        {"push: [a, b]", "1/0 a b"},
        {"push: a\n      pop: false", "1/0 a"},
        {"pop: false", "0/0"},
        {"pop: true", "2/1"},
        {"pop: 3", "2/3"},
        {"pop: 2.7", "2/2"},
        {"pop: yes", "0/0"},
        {"branch: [a, b]\n      branch_point: bp", "5/0 a b"},
        {"fail: bp", "6/0"},
        {"fail: [bp]\n      push: a", "1/0 a"},
        {"embed: a\n      escape: e", "4/0 a"},
        {"push: []", "1/0"},
    };
    for (row const& r : rows) {
        syntax_files files;
        // The keys go into the same map as the match, so a row with a second line must carry that
        // line's six blanks itself.
        files.write(main_path, with_main(std::string("    - match: m\n      ") + r.keys + "\n"));
        parse_result<SyntaxDefinition> read = files.read();
        ASSERT_TRUE(read.ok()) << r.keys << ": " << to_string(read.error());
        auto const& patterns = files.context_named(read.value(), "main").patterns;
        ASSERT_EQ(patterns.size(), 1u) << r.keys;
        EXPECT_EQ(action_of(files, patterns[0]), r.expected) << r.keys;
    }
}

TEST(corvane_syntax_reader, meta_entries_fill_the_context) {
    syntax_files files;
    // An entry with a usable meta key is taken whole as a meta entry, so the match beside m1 gives
    // no pattern. When a key comes twice the later entry wins: m2 replaces m1, and its place is
    // row 7, column 18.
    files.write(main_path, with_main("    - meta_scope: m1\n"
                                     "      match: never read\n"
                                     "    - meta_scope: m2\n"
                                     "    - meta_content_scope: [not a string]\n"
                                     "      match: x\n"
                                     "    - meta_include_prototype: false\n"
                                     "    - meta_prototype: proto\n"
                                     "    - meta_append: false\n"
                                     "    - meta_prepend: true\n"
                                     "    - meta_append: false\n"
                                     "    - clear_scopes: true\n"
                                     "  other:\n"
                                     "    - clear_scopes: 2.5\n"
                                     "  third:\n"
                                     "    - clear_scopes: false\n"));
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    ContextDefinition const& main = files.context_named(read.value(), "main");
    EXPECT_EQ(files.text(main.meta_scope.id), "m2");
    EXPECT_EQ(main.meta_scope.location, (source_location{7, 18}));
    EXPECT_EQ(main.meta_content_scope, LocatedString{});
    EXPECT_FALSE(main.meta_include_prototype);
    EXPECT_EQ(files.text(main.meta_prototype), "proto");
    // A false value neither sets a mode nor clears one, so the two meta_append entries around
    // meta_prepend leave it alone and do not count as a conflict.
    EXPECT_EQ(main.meta_mode, ContextDefinition::meta_prepend);
    // True is stored as -1, false as 0, and a number loses its fraction, so 2.5 gives 2. The
    // number 0 is not another way to write false: the reader refuses it.
    EXPECT_EQ(main.clear_scopes, -1);
    // The entry whose meta key had the wrong type is read as a pattern.
    ASSERT_EQ(main.patterns.size(), 1u);
    EXPECT_EQ(files.text(main.patterns[0].match.id), "x");
    EXPECT_EQ(files.context_named(read.value(), "other").clear_scopes, 2);
    EXPECT_EQ(files.context_named(read.value(), "third").clear_scopes, 0);
}

TEST(corvane_syntax_reader, captures_are_indexed_by_group) {
    syntax_files files;
    // The keys are texts turned into group numbers, so a leading zero or blank still names a
    // group. The highest group allowed is 256; 257 is among the refusals.
    files.write(main_path, with_main("    - match: m\n      captures: {1: one, 256: last, 01: early, ' 3': three}\n"
                                     "      scope: s\n"
                                     "    - match: n\n      captures: {0: whole}\n"
                                     "    - match: o\n      captures: [not a map]\n"));
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    auto const& patterns = files.context_named(read.value(), "main").patterns;
    ASSERT_EQ(patterns.size(), 3u);
    std::vector<LocatedString> const& captures = patterns[0].captures;
    // The list reaches up to the highest group named, here 256, and group 0 takes a slot as well,
    // which makes 257. Groups that no key names stay empty.
    ASSERT_EQ(captures.size(), 257u);
    EXPECT_EQ(captures[0], LocatedString{});
    // "01" comes before "1" in key order, so "1" wins.
    EXPECT_EQ(files.text(captures[1].id), "one");
    EXPECT_EQ(files.text(captures[3].id), "three");
    EXPECT_EQ(files.text(captures[256].id), "last");
    EXPECT_EQ(files.text(patterns[0].scope.id), "s");
    ASSERT_EQ(patterns[1].captures.size(), 1u);
    EXPECT_EQ(files.text(patterns[1].captures[0].id), "whole");
    // Captures given as a list are ignored without an error, unlike a bad index inside a map.
    EXPECT_TRUE(patterns[2].captures.empty());
}

TEST(corvane_syntax_reader, includes_and_prototype_lists) {
    syntax_files files;
    // An include takes apply_prototype but not scope, which is dropped. A with_prototype list
    // holds matches and includes just as a context does, though a meta entry there is refused.
    files.write(main_path, with_main("    - include: other\n      apply_prototype: true\n      scope: ignored\n"
                                     "    - match: m\n      push: a\n      with_prototype:\n"
                                     "        - match: inner\n          pop: true\n        - include: c\n"));
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    auto const& patterns = files.context_named(read.value(), "main").patterns;
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns[0].kind, PatternDefinition::kind_include);
    EXPECT_EQ(files.text(patterns[0].include.id), "other");
    EXPECT_TRUE(patterns[0].apply_prototype);
    EXPECT_EQ(patterns[0].scope, LocatedString{});
    ASSERT_EQ(patterns[1].with_prototype.size(), 2u);
    EXPECT_EQ(action_of(files, patterns[1].with_prototype[0]), "2/1");
    EXPECT_EQ(files.text(patterns[1].with_prototype[1].include.id), "c");
    // Nested entries record the file they came from too, not just those directly in a context.
    EXPECT_EQ(files.text(patterns[1].with_prototype[1].source), main_path);
    EXPECT_EQ(check_syntax_definition(read.value(), files.table), "");
}

// An empty target is kept as text, so the definition passes its checker
// and the compiler can report the context it cannot find.
TEST(corvane_syntax_reader, an_empty_include_keeps_its_text) {
    syntax_files files;
    files.write(main_path, with_main("    - include: ''\n"));
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_TRUE(read.ok()) << to_string(read.error());
    auto const& patterns = files.context_named(read.value(), "main").patterns;
    ASSERT_EQ(patterns.size(), 1u);
    EXPECT_EQ(patterns[0].kind, PatternDefinition::kind_include);
    EXPECT_EQ(files.text(patterns[0].include.id), "");
    EXPECT_EQ(check_syntax_definition(read.value(), files.table), "");
}

TEST(corvane_syntax_reader, a_full_string_table_fails_the_read) {
    syntax_files files;
    std::string body = "scope: s\ncontexts:\n  main:\n";
    // The texts run from m0 to m69999 and are all different, so no two can share one number in the
    // string table. The read must fail as a whole, with an error that names the file but no place
    // in it.
    for (int i = 0; i < 70000; ++i) body += "    - match: m" + std::to_string(i) + "\n";
    files.write(main_path, body);
    parse_result<SyntaxDefinition> read = files.read();
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (parse_error{{}, main_path, "the syntax holds more distinct texts than one compile can number"}));
}

TEST(syntax_definition, names_the_system_makes) {
    // Parentheses matter here: with braces the string would hold two characters, a blank and an
    // "a", instead of 32 letters.
    std::string const hash32(32, 'a');
    struct row {
        std::string name;
        bool anonymous, file_reference, hashed;
    };
    // A hashed name has exactly 32 hash characters followed by "::", either at its start or after
    // a "#"; a 33rd character or a single colon rules it out. A leading "#" alone does not make a
    // name anonymous, as the "#" and hash row shows. A path to a file without "#" and a context is
    // not a file reference.
    row const rows[] = {
        {"main", false, false, false},
        {"#anon_main_0", true, false, false},
        {"Packages/L/l.corvane-syntax#ctx", false, true, false},
        {"Packages/L/l.corvane-syntax", false, false, false},
        {hash32 + "::main", false, false, true},
        {hash32 + "a::main", false, false, false},
        {"#" + hash32 + "::escape", false, false, true},
        {"x#" + hash32 + "::escape", false, false, true},
        {"x#" + hash32 + ":escape", false, false, false},
    };
    for (row const& r : rows) {
        EXPECT_EQ(is_anonymous_context_name(r.name), r.anonymous) << r.name;
        EXPECT_EQ(is_file_context_reference(r.name), r.file_reference) << r.name;
        EXPECT_EQ(is_hashed_context_name(r.name), r.hashed) << r.name;
    }
}

}  // namespace
