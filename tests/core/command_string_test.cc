/*
 * Checks that a command name and its JSON arguments turn into one line of text and back. Two
 * tables of examples fix the format and the split at the first space. Then randomly built argument
 * values go through format_command_string and parse_command_string, and Python's json module
 * reprints the same texts as an outside judge of spacing, key order and escaping.
 */
#include "core/command_string.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "tests/support/oracle.h"

namespace {

// A parse error is recorded as a test failure, but the function still returns, so the calling test
// runs on to its own comparison.
value parse_json(char const* text) {
    value v;
    EXPECT_TRUE(parse_value(text, &v, nullptr, nullptr, nullptr)) << text;
    return v;
}

TEST(command_string, formats_name_and_compact_arguments) {
    struct case_t {
        char const* name;
        char const* arguments;  // JSON, or null for no arguments at all
        char const* expected;
    };
    // Null and an empty object add nothing after the name, while an empty array is still written.
    // Keys come out sorted, so "by" precedes "forward" whatever the input order, and 1.0 keeps its
    // fraction.
    case_t const cases[] = {
        {"undo", nullptr, "undo"},
        {"undo", "null", "undo"},
        {"undo", "{}", "undo"},
        {"insert", R"({"characters": "a"})", R"(insert {"characters": "a"})"},
        {"move", R"({"forward": true, "by": "lines"})", R"(move {"by": "lines", "forward": true})"},
        {"insert", R"({"characters": "say \"hi\"\n"})", R"(insert {"characters": "say \"hi\"\n"})"},
        {"set_layout", R"({"cols": [0, 0.5, 1.0]})", R"(set_layout {"cols": [0, 0.5, 1.0]})"},
        {"noop", "[]", "noop []"},
        {"noop", "7", "noop 7"},
    };
    for (auto const& c : cases) {
        value args = c.arguments ? parse_json(c.arguments) : value();
        EXPECT_EQ(format_command_string(c.name, args), c.expected) << c.name << " " << (c.arguments ? c.arguments : "");
    }
}

TEST(command_string, parses_at_the_first_space) {
    struct case_t {
        char const* command;
        bool parses;
        char const* name;
        char const* arguments;  // JSON of the expected arguments
    };
    case_t const cases[] = {
        {"undo", true, "undo", "null"},
        {"", true, "", "null"},
        {R"(insert {"characters": "a b"})", true, "insert", R"({"characters": "a b"})"},
        {"move {\"by\": \"words\", \"forward\": false}", true, "move", R"({"by": "words", "forward": false})"},
        {"noop [1, 2]", true, "noop", "[1, 2]"},
        {"insert {\"characters\": ", false, "insert", "null"},
        {"insert not json", false, "insert", "null"},
    };
    for (auto const& c : cases) {
        substring name;
        // Starting from a non-null value shows that the parser resets the arguments to null, both
        // when the text has none and when their JSON is broken. The name is filled in even in the
        // failing cases.
        value args = value("stale");
        EXPECT_EQ(parse_command_string(c.command, &name, &args), c.parses) << c.command;
        EXPECT_EQ(name.str(), c.name) << c.command;
        EXPECT_TRUE(args == parse_json(c.arguments)) << c.command;
    }
}

// Random argument objects: the text we write must read back as the same
// value, and an independent JSON library must print it exactly as we do.
value random_value(std::mt19937& rng, int depth) {
    static char const* const pieces[] = {"a", "b", " ", "\"", "\\", "\n", "\t", "é", "€", "😀", "key", "/"};
    auto random_string = [&] {
        std::string s;
        int n = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<int>(0, 11)(rng)];
        return s;
    };
    // From depth 3 on, only the scalar kinds 0 to 3 can be drawn, which ends the recursion.
    // Callers start at depth 1, so containers nest at most two deep here.
    int kind = std::uniform_int_distribution<int>(0, depth > 2 ? 3 : 5)(rng);
    switch (kind) {
    case 0: return value();
    case 1: return value::make_bool(rng() % 2 == 0);
    case 2: return value::make_int(std::uniform_int_distribution<int64_t>(-1000000, 1000000)(rng));
    case 3: return value(random_string());
    case 4: {
        value_array a;
        int n = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int i = 0; i < n; ++i) a.push_back(random_value(rng, depth + 1));
        return value(std::move(a));
    }
    default: {
        value v;
        value_map& m = v.set_object();
        int n = std::uniform_int_distribution<int>(0, 3)(rng);
        // Random keys can repeat or be empty; a repeated key overwrites the earlier entry, so the
        // object may hold fewer than n members.
        for (int i = 0; i < n; ++i) m[random_string()] = random_value(rng, depth + 1);
        return v;
    }
    }
}

TEST(command_string, round_trips_and_matches_an_independent_json_printer) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::mt19937 rng(142);
    std::vector<std::string> argument_texts;
    for (int i = 0; i < 200; ++i) {
        value_map m;
        m["characters"] = random_value(rng, 1);
        m["extra"] = random_value(rng, 1);
        value args(std::move(m));
        std::string command = format_command_string("cmd", args);
        substring name;
        value back;
        ASSERT_TRUE(parse_command_string(command, &name, &back)) << command;
        EXPECT_EQ(name.str(), "cmd");
        EXPECT_TRUE(back == args) << command;
        // Drops the four characters of "cmd " and keeps the JSON. The map has two keys, so the
        // arguments are not left out.
        argument_texts.push_back(command.substr(4));
    }
    std::string input;
    // One JSON text per line works because a newline inside a string is written as an escape, not
    // as a raw line break.
    for (auto const& t : argument_texts) input += t + "\n";
    std::string printed = test_support::run_python(
        "import sys, json\n"
        "for line in sys.stdin.read().splitlines():\n"
        "    print(json.dumps(json.loads(line), sort_keys=True, ensure_ascii=False, separators=(', ', ': ')))\n",
        input);
    EXPECT_EQ(printed, input);
}

}  // namespace
