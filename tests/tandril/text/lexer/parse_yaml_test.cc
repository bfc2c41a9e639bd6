/*
 * Runs parse_yaml on fixed, shared and generated texts and checks the value or the error that
 * comes back. Values are compared as the tagged JSON text that lexer_test::tagged writes, with or
 * without start positions, and errors by message and place. Rows and columns count from zero, so
 * in a text that opens with the directive and "---" the body starts on row 2. The last two tests
 * collect their results in one JSON array through write_result and hand it to a Python script,
 * which passes them by exiting with zero and printing nothing; without python3 they are skipped.
 */
#include "tandril/text/lexer/parse_yaml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/syntax_reader_fixture.h"
#include "tests/tandril/text/lexer/tagged_value.h"

namespace {

using lexer_test::tagged;

std::string oracle_script() { return test_support::source_dir() + "/tests/tandril/text/lexer/yaml_oracle.py"; }

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string and no error. Binary mode keeps the line
    // ends as they are stored.
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Our result as the oracle script reads it.
void write_result(parse_result<value> const& parsed, bool positions, string_buffer* out) {
    // Just the members are written, without braces or a leading comma: the caller opens the
    // object, puts its own member and a comma first, and closes the object afterwards.
    if (parsed.ok()) {
        out->append(substring("\"ok\":true,\"value\":"));
        lexer_test::write_tagged(parsed.value(), positions, out);
        return;
    }
    parse_error const& e = parsed.error();
    out->append(substring("\"ok\":false,\"message\":"));
    // A message can quote the document, as "unknown anchor nowhere" does, so it is written as a
    // JSON string and not appended raw.
    write_json_string(e.message, out);
    out->append(substring(",\"row\":" + std::to_string(e.location.row) + ",\"column\":" +
                          std::to_string(e.location.column)));
}

TEST(parse_yaml, requires_the_yaml_directive_at_the_first_byte) {
    for (char const* text : {"---\nname: Demo\n", "# comment\n%YAML 1.2\n---\na: 1\n", " %YAML 1.2\n---\na: 1\n",
                             "\xEF\xBB\xBF%YAML 1.2\n---\na: 1\n", "", "%YAM"}) {
        parse_result<value> parsed = parse_yaml(text);
        ASSERT_FALSE(parsed.ok()) << text;
        // A place of -1, -1 means no place at all. A comment, a blank or a byte order mark before
        // the directive is enough to fail, and so is empty or cut-off text.
        EXPECT_EQ(parsed.error(), (parse_error{{-1, -1}, "", "%YAML indicator is required"})) << text;
    }
}

TEST(parse_yaml, values_carry_where_they_start) {
    parse_result<value> parsed = parse_yaml("%YAML 1.2\n---\nname: Demo\nversion: 2\nhidden: true\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // The last two numbers of each entry are row and column: "Demo" follows "name: " on row 2,
    // hence 2,6, and the object starts at 2,0. Keys are listed in sorted order, so "hidden" comes
    // first although it is written last.
    EXPECT_EQ(tagged(parsed.value(), true),
              R"(["o",[["hidden",["b",true,4,8]],["name",["s","Demo",2,6]],["version",["i",2,3,9]]],2,0])");
}

TEST(parse_yaml, types_plain_scalars_only) {
    struct row {
        char const* yaml;
        char const* expected;
    };
    // Quotes and block styles make a scalar text whatever it spells, while a tag changes nothing:
    // "!!str 12" is still an integer. The spellings are strict, so "True", "Null", "~", "+1" and
    // ".5" stay text. An integer too large for 64 signed bits is held at the largest one,
    // 9223372036854775807, and does not turn into a double or an error.
    row const rows[] = {
        {"1.5", R"(["d","1.5"])"},
        {"-3", R"(["i",-3])"},
        {"0x1F", R"(["s","0x1F"])"},
        {"12:30", R"(["s","12:30"])"},
        {"yes", R"(["s","yes"])"},
        {"Null", R"(["s","Null"])"},
        {"~", R"(["s","~"])"},
        {"null", R"(["n"])"},
        {"true", R"(["b",true])"},
        {"True", R"(["s","True"])"},
        {"'12'", R"(["s","12"])"},
        {"\"true\"", R"(["s","true"])"},
        {"!!str 12", R"(["i",12])"},
        {"-x", R"(["s","-x"])"},
        {"1e", R"(["s","1e"])"},
        {"+1", R"(["s","+1"])"},
        {".5", R"(["s",".5"])"},
        {"99999999999999999999", R"(["i",9223372036854775807])"},
        {"|\n  12\n", R"(["s","12\n"])"},
        {">-\n  a\n  b\n", R"(["s","a b"])"},
    };
    for (row const& r : rows) {
        parse_result<value> parsed = parse_yaml(std::string("%YAML 1.2\n---\nk: ") + r.yaml + "\n");
        ASSERT_TRUE(parsed.ok()) << r.yaml << ": " << parsed.error().message;
        EXPECT_EQ(tagged(parsed.value().as_object().at("k"), false), r.expected) << r.yaml;
    }
}

TEST(parse_yaml, keys_stay_text) {
    // The keys true, 12 and null would be typed if they were values; as keys of a block mapping
    // they keep their spelling. That also makes the quoted '' and the bare "?" the same key.
    parse_result<value> parsed = parse_yaml("%YAML 1.2\n---\ntrue: 1\n12: 2\nnull: 3\n'': 4\n? \n: 5\n");
    // The empty key written twice, once quoted and once empty.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message, "duplicate keys");
    parsed = parse_yaml("%YAML 1.2\n---\ntrue: 1\n12: 2\nnull: 3\n'': 4\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(tagged(parsed.value(), false), R"(["o",[["",["i",4]],["12",["i",2]],["null",["i",3]],["true",["i",1]]]])");
}

TEST(parse_yaml, builder_errors_name_their_place) {
    struct row {
        char const* yaml;
        parse_error expected;
    };
    // Each place is that of the offending node: the second "a" of "{a: 1, a: 2}" at column 7, the
    // alias and not its anchor in "&a [1, *a]", and the colon where the key is empty, column 4 in
    // "- [ : b]". A number or null as the key of a pair inside a flow sequence is an error, unlike
    // in a block mapping, where it is read as text.
    row const rows[] = {
        {"a: 1\na: 2\n", {{3, 0}, "", "duplicate keys"}},
        {"[1: b]\n", {{2, 1}, "", "keys must be strings"}},
        {"[null: b]\n", {{2, 1}, "", "keys must be strings"}},
        {"[[x]: b]\n", {{2, 1}, "", "containers cannot be used as keys"}},
        {"? [x]\n: b\n", {{2, 2}, "", "containers cannot be used as keys"}},
        {"{a: 1, a: 2}\n", {{2, 7}, "", "duplicate keys"}},
        {"k: *nowhere\n", {{2, 3}, "", "unknown anchor nowhere"}},
        {"&a [1, *a]\n", {{2, 7}, "", "alias a refers to a node that holds it"}},
        {"- [ : b]\n", {{2, 4}, "", "keys must be strings"}},
    };
    for (row const& r : rows) {
        parse_result<value> parsed = parse_yaml(std::string("%YAML 1.2\n---\n") + r.yaml);
        ASSERT_FALSE(parsed.ok()) << r.yaml;
        EXPECT_EQ(parsed.error(), r.expected) << r.yaml << ": " << to_string(parsed.error());
    }
}

TEST(parse_yaml, flow_pairs_become_maps) {
    parse_result<value> parsed = parse_yaml("%YAML 1.2\n---\n[a: b, 'c': d]\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    // Each pair becomes an object of one key that starts where its key starts. For the second pair
    // that is the opening quote at column 7, with the value at column 12.
    EXPECT_EQ(tagged(parsed.value(), true),
              R"(["a",[["o",[["a",["s","b",2,4]]],2,1],["o",[["c",["s","d",2,12]]],2,7]],2,0])");
}

TEST(parse_yaml, aliases_copy_their_anchored_value) {
    parse_result<value> parsed = parse_yaml("%YAML 1.2\n---\nbase: &b {x: [1, 2]}\ncopy: *b\nlist: [&x 5, *x]\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(tagged(parsed.value(), false),
              R"(["o",[["base",["o",[["x",["a",[["i",1],["i",2]]]]]]],["copy",["o",[["x",["a",[["i",1],["i",2]]]]]]],)"
              R"(["list",["a",[["i",5],["i",5]]]]]])");
}

TEST(parse_yaml, nested_aliases_stop_at_the_budget) {
    // Each level doubles the last: ten levels of a 64 KiB string ask for
    // 64 MiB and more, which the budget refuses before copying it.
    std::string text = "%YAML 1.2\n---\na0: &a0 \"" + std::string(65536, 'x') + "\"\n";
    // The first round writes "a1: &a1 [*a0, *a0]", which holds 128 KiB when expanded. The tenth
    // level holds 1024 copies of the string, and two more levels go well past that, while the text
    // itself stays little longer than a0.
    for (int i = 1; i <= 12; ++i) {
        std::string prev = "*a" + std::to_string(i - 1);
        text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev + ", " + prev + "]\n";
    }
    parse_result<value> parsed = parse_yaml(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().message, "aliases expand beyond the size limit");
    // The anchored string stands on row 2, so an error about expansion has to name a later row.
    // Which one is left open, as it depends on the size of the budget.
    EXPECT_GE(parsed.error().location.row, 3);
}

TEST(parse_yaml, nesting_is_capped) {
    for (bool flow : {true, false}) {
        std::string text = "%YAML 1.2\n---\n";
        if (flow) {
            text += std::string(512, '[') + std::string(512, ']');
        } else {
            // Each line is indented one blank more than the last, which makes its entry a sequence
            // inside the entry above: 512 lines give 512 levels.
            for (int i = 0; i < 512; ++i) text += std::string(i, ' ') + "- \n";
        }
        ASSERT_TRUE(parse_yaml(text).ok()) << flow;
        std::string deeper = "%YAML 1.2\n---\n" + std::string(100000, '[') + std::string(100000, ']');
        parse_result<value> parsed = parse_yaml(deeper);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, "nesting deeper than 512 levels");
        // Brackets at columns 0 to 511 open the 512 levels allowed, so the one at column 512 is
        // the first too many.
        EXPECT_EQ(parsed.error().location, (source_location{2, 512}));
    }
}

TEST(parse_yaml, positions_that_do_not_fit_are_unknown) {
    std::string text = "%YAML 1.2\n---\n- a\n";
    for (int i = 0; i < 40000; ++i) text += "- b\n";
    // This entry is a map that starts at its key, on row 40003 and column 40002. That is more than
    // the packed position holds, so it reads back as unknown and not as some wrapped number, while
    // the parse succeeds and the first item keeps its place.
    text += "- " + std::string(40000, ' ') + "x: c\n";
    parse_result<value> parsed = parse_yaml(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    value_array const& items = parsed.value().as_array();
    EXPECT_EQ(unpack_source_location(items.front().source_position()), (source_location{2, 2}));
    EXPECT_EQ(unpack_source_location(items.back().source_position()), (source_location{-1, -1}));
}

TEST(parse_yaml, engine_errors_keep_their_text_and_place) {
    parse_result<value> parsed = parse_yaml("%YAML 1.2\n---\nk: \"open\n");
    ASSERT_FALSE(parsed.ok());
    EXPECT_FALSE(parsed.error().message.empty());
    EXPECT_TRUE(parsed.error().file.empty());
    // The string is still open when the text ends, yet the error names the row where it stands.
    EXPECT_EQ(parsed.error().location.row, 2);
    EXPECT_GE(parsed.error().location.column, 0);
}

// The parser loops for ever on such bytes in a directive; they never reach it.
TEST(parse_yaml, text_that_is_not_utf8_is_refused_where_it_stops_being_utf8) {
    struct row {
        std::string yaml;
        source_location at;
    };
    // Columns count characters, not bytes: in the third text the two-byte letter takes column 4
    // and the blank column 5, so the stray byte is at 6, though it is the eighth byte of its line.
    // The fourth text encodes a surrogate, which UTF-8 forbids, and the last breaks off in the
    // middle of a character.
    row const rows[] = {
        {"%YAML,[e \xff]\n", {0, 9}},
        {"%YAML 1.2\n%FOO \xff\n---\na\n", {1, 5}},
        {"%YAML 1.2\n---\nk: '\xc3\xa9 \xc3'\n", {2, 6}},
        {"%YAML 1.2\n---\nk: \xed\xa0\x80\n", {2, 3}},
        {"%YAML 1.2\n---\nk: v\xc3", {2, 4}},
    };
    for (row const& r : rows) {
        parse_result<value> parsed = parse_yaml(r.yaml);
        ASSERT_FALSE(parsed.ok()) << r.yaml;
        EXPECT_EQ(parsed.error(), (parse_error{r.at, "", "invalid UTF-8"})) << r.yaml;
    }
}

// Inside an explicit key the parser frees a key twice on a tab before a block
// indicator (the sanitizer build aborts); such text is refused first, and the
// same tab outside an explicit key still reaches the parser.
// (tests/tandril/text/lexer/yaml_tab_guard_test.cc runs the parser itself on
// generated texts.)
TEST(parse_yaml, a_tab_before_a_block_indicator_in_an_explicit_key_is_refused_first) {
    // The text is a std::string because some rows hold NUL bytes. Those rows give their length,
    // since a string built from a bare literal would end at the first NUL.
    struct row {
        std::string yaml;
        source_location at;
    };
    // The place is that of the first tab after the colon, not of the indicator: in "? A:\t>" the
    // tab is at column 4 and the ">" at 5, and in the row with a run of tabs it is the first one,
    // at 9. A lone "\r" starts no new row here, so the text with two of them counts on to column 8
    // of row 2.
    row const refused[] = {
        {"%YAML 1.2\n---\n? A:\t>", {2, 4}},
        {"%YAML 1.2\n---\n? A:\t|", {2, 4}},
        {"%YAML 1.2\n---\na:\n  ? A: \t- x\n", {3, 7}},
        {"%YAML 1.2\n---\n? likAt :\t\t\t\t |+2 \nf: >- a: \n* ", {2, 9}},
        {std::string("%YAML 1.2\n---\n? k:\t\0\0", 22), {2, 4}},
        {std::string("%YAML 1.2\n---\n? k:\t-\0 ", 23), {2, 4}},
        {"%YAML 1.2\n---\n:\t\r\r? l:\t-\r |\n", {2, 8}},
        // A document start does not end the key, nor does a sequence entry.
        {"%YAML 1.2\n---\n? a\n---\n- b:\t|\n", {4, 4}},
        {"%YAML 1.2\n---\n?\n  b:\t|\n", {3, 4}},
        {"%YAML 1.2\n---\n? [a]:\t|\n", {2, 6}},
        {"%YAML 1.2\n---\n? a\n? b:\t|\n", {3, 4}},
        {"%YAML 1.2\n---\n- ? a\n    b:\t|\n", {3, 6}},
        {"%YAML 1.2\n---\n? a\n  # note\n  b: 'c'\n  d:\t|\n", {5, 4}},
    };
    for (row const& r : refused) {
        parse_result<value> parsed = parse_yaml(r.yaml);
        ASSERT_FALSE(parsed.ok()) << r.yaml;
        EXPECT_EQ(parsed.error(), (parse_error{r.at, "", "cannot use tab for indentation of block entry"})) << r.yaml;
    }
    // Here the tab follows a plain key, a value on the line that closes the explicit key, or sits
    // inside a quoted scalar.
    std::string const reach_the_parser[] = {
        "%YAML 1.2\n---\na:\t|\n  text\n",
        "%YAML 1.2\n---\n? a\n: b\t# note\n",
        "%YAML 1.2\n---\nmatch: '\\s?:\t|'\n",
    };
    for (std::string const& yaml : reach_the_parser) EXPECT_TRUE(parse_yaml(yaml).ok()) << yaml;
}

// A "?" in a comment or a scalar opens no key, and a key that a later line
// closes leaves that line's tab to the parser, which reads it as a blank:
// each text reads as it does with a space for the tab.
TEST(parse_yaml, a_tab_after_a_closed_or_unreal_explicit_key_reaches_the_parser) {
    std::string const texts[] = {
        "? a\n# ?\tb\nkey:\t|\n  text\n",
        "# what ? now\nkey:\t|\n  text\n",
        "k: what ? now\nkey:\t>\n  folded\n  text\n",
        "m: '? '\nn: \"? \"\nkey:\t|\n  t\n",
        "- ? a\n  b:\t|\n    text\n",
        "? a\n: b\nkey:\t|\n  t\n",
        "x:\n  ? a\n  b:\t>-\n    c\n",
        "? a\n\"q\":\t|\n  t\n",
        "? a\n&x k:\t|\n  t\n",
        "? a\nb: |\n  ? c\n  ? d\nkey:\t|\n  t\n",
    };
    for (std::string const& body : texts) {
        std::string const text = "%YAML 1.2\n---\n" + body;
        std::string spaced = text;
        // The search resumes at the colon just handled, where a space now follows, so it moves on
        // to the next match and ends. Only a tab right after a colon is replaced; the one in the
        // comment "# ?\tb" stays.
        for (size_t tab = spaced.find(":\t"); tab != std::string::npos; tab = spaced.find(":\t", tab)) {
            spaced[tab + 1] = ' ';
        }
        parse_result<value> parsed = parse_yaml(text);
        ASSERT_TRUE(parsed.ok()) << body << ": " << parsed.error().message;
        parse_result<value> with_space = parse_yaml(spaced);
        ASSERT_TRUE(with_space.ok()) << body;
        EXPECT_EQ(tagged(parsed.value(), false), tagged(with_space.value(), false)) << body;
    }
    // The comparison above would also hold if both readings were wrong in the same way, so one
    // text is checked against a written-out value. The key "a" never gets a value and reads as
    // null.
    EXPECT_EQ(tagged(parse_yaml("%YAML 1.2\n---\n? a\n# ?\tb\nkey:\t|\n  text\n").value(), false),
              R"(["o",[["a",["n"]],["key",["s","text\n"]]]])");
}

// The parser's own text copy of this scalar leaked (the sanitizer build
// shows it); the reader gathers scalar text itself.
TEST(parse_yaml, a_quoted_scalar_with_nul_bytes_fails_with_a_place) {
    std::string text = "%YAML 1.2\n---\n[" + std::string(48, '\'') + std::string(66, '\0') + "'''";
    parse_result<value> parsed = parse_yaml(text);
    ASSERT_FALSE(parsed.ok());
    // An unknown place would be -1, so this bound asks for a real row without fixing which one.
    EXPECT_GE(parsed.error().location.row, 2);
    EXPECT_FALSE(parsed.error().message.empty());
}

TEST(parse_yaml, several_documents_give_the_last) {
    EXPECT_EQ(tagged(parse_yaml("%YAML 1.2\n---\na: 1\n---\n[2]\n").value(), false), R"(["a",[["i",2]]])");
    // A document start with nothing after it is a null value, not an error.
    EXPECT_EQ(tagged(parse_yaml("%YAML 1.2\n---\n").value(), false), R"(["n"])");
}

// Every case of the shared YAML conformance suite: valid ones must give the
// value its event stream describes under our typing, error ones must fail
// with a place.
TEST(parse_yaml, agrees_with_the_yaml_test_suite) {
    std::filesystem::path const suite = test_support::shared_testdata_dir() + "/yaml-test-suite";
    if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no yaml-test-suite in " << suite;
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    string_buffer results;
    results.append(substring("["));
    bool first = true;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (entry.path().filename() != "in.yaml") continue;
        std::string text = read_file(entry.path());
        // The suite's documents mostly start without a directive.
        if (!substring(text).begins_with("%YAML")) {
            // A directive must be followed by "---", so "a: 1" gets both lines put before it. A
            // text that already starts with "---" or with another directive gets just the first
            // line, as a second "---" would start another document or split the directive from its
            // own.
            bool has_start = substring(text).begins_with("---") || substring(text).begins_with("%");
            text = (has_start ? "%YAML 1.2\n" : "%YAML 1.2\n---\n") + text;
        }
        if (!first) results.append(substring(","));
        first = false;
        results.append(substring("{\"name\":"));
        write_json_string(std::filesystem::relative(entry.path().parent_path(), suite).string(), &results);
        results.append(substring(","));
        // Positions are left out; the lines added above would have shifted the rows.
        write_result(parse_yaml(text), false, &results);
        results.append(substring("}"));
    }
    results.append(substring("]"));
    test_support::command_output report =
        test_support::run_command({"python3", oracle_script(), "suite", suite.string()}, results.str());
    EXPECT_EQ(report.exit_status, 0);
    // Comparing the output with an empty string, on top of the exit status, puts whatever the
    // script reported into the failure message.
    EXPECT_EQ(report.out, "");
}

// Generated documents in every style read as PyYAML reads them, typed by
// our rule, with the same start positions.
TEST(parse_yaml, agrees_with_pyyaml_on_generated_documents) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    test_support::command_output docs = test_support::run_command({"python3", oracle_script(), "generate", "22", "400"});
    ASSERT_EQ(docs.exit_status, 0);
    value list;
    ASSERT_TRUE(parse_value(docs.out, &list, nullptr, nullptr, nullptr));
    string_buffer results;
    results.append(substring("["));
    bool first = true;
    for (value const& doc : list.as_array()) {
        if (!first) results.append(substring(","));
        first = false;
        results.append(substring("{\"text\":"));
        // The text goes back along with its result because "compare" is a separate run of the
        // script, which is not told what "generate" produced.
        write_json_string(doc.as_string(), &results);
        results.append(substring(","));
        write_result(parse_yaml(doc.as_string()), true, &results);
        results.append(substring("}"));
    }
    results.append(substring("]"));
    test_support::command_output report = test_support::run_command({"python3", oracle_script(), "compare"}, results.str());
    EXPECT_EQ(report.exit_status, 0);
    EXPECT_EQ(report.out, "");
}

}  // namespace
