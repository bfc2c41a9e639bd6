#include "core/expand_variables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/json_reader.h"
#include "core/value.h"

namespace {

std::map<std::string, std::string> const variables = {
    {"name", "World"},      {"empty", ""},         {"1", "one"},
    {"nested", "${name}"},  {"my var", "spaced"},  {"unicode", "\xc3\xa9t\xc3\xa9"},
};

struct expansion_case {
    char const* text;
    char const* expected;
};

TEST(expand_variables, texts) {
    expansion_case const cases[] = {
        {"", ""},
        {"no variables here", "no variables here"},
        {"a}b{c:d", "a}b{c:d"},
        {"Hello $name!", "Hello World!"},
        {"Hello ${name}!", "Hello World!"},
        {"$name$name", "WorldWorld"},
        {"$name-x", "World-x"},
        {"$name_2x", ""},
        {"$nameX", ""},
        {"[$empty]", "[]"},
        {"$missing.", "."},
        {"${missing:fallback}", "fallback"},
        {"${name:unused}", "World"},
        {"${missing:a ${name} b}", "a World b"},
        {"${missing:${also_missing:inner}}", "inner"},
        {"${missing:}", ""},
        {"${my var}", "spaced"},
        {"$unicode and \xc3\xbc", "\xc3\xa9t\xc3\xa9 and \xc3\xbc"},
        // Values are inserted as they are, not expanded again.
        {"$nested", "${name}"},
        // A variable named like a number shadows the field.
        {"$1 ${1:x}", "one one"},
        // A field without a variable shows its placeholder wherever it occurs.
        {"$2-${2:x}", "x-x"},
        {"$3", ""},
        {"${missing/x/y/g}", ""},
        {"\\$name", "$name"},
        {"\\${name}", "${name}"},
        {"a\\\\b $name", "a\\b World"},
        {"a\\qb", "a\\qb"},
        {"a\\}b $name", "a}b World"},
        {"${name}}", "World}"},
        // An unfinished braced name at the end counts as closed.
        {"x ${name", "x World"},
        {"trailing \\", "trailing \\"},
    };
    for (auto const& c : cases) EXPECT_EQ(expand_variables(variables, c.text), c.expected) << c.text;
}

TEST(expand_variables, texts_that_do_not_parse_come_back_unchanged) {
    char const* const cases[] = {
        "cost: 5 $",          // '$' at the end
        "a $ b $name",        // '$' before a space
        "$-name",             // '$' before punctuation
        "${} $name",          // empty braced name
        "${:x} $name",        // empty name before a default
        "${/a/b/} $name",     // empty name before a transform
        "$name ${missing:open",  // default never closed
        "${1:a ${2:b} $name",    // inner default closed, outer not
        "$name ${name/a/b",      // body ends inside a transform
        "$name ${name/a/b/gi",   // ... inside its options
        "$name ${name/a\\/",     // ... after an escaped slash
        "\xff $name",            // not UTF-8
    };
    for (char const* text : cases) EXPECT_EQ(expand_variables(variables, text), text) << text;
}

TEST(expand_variables, values_in_place) {
    value v;
    char const* message = nullptr;
    int line = 0, column = 0;
    ASSERT_TRUE(parse_value(R"({
        "plain": "$name",
        "$name": ["x ${name}", 5, true, {"deep": "${missing:d}", "$key": null}, ["$empty|"]],
        "kept": "no dollar",
        "bad": "${unclosed:",
        "number": 1.5
    })",
                            &v, &line, &column, &message))
        << message;

    value const before = v;
    expand_variables(variables, &v);

    value_map const& object = v.as_object();
    ASSERT_EQ(object.size(), 5u);
    // Keys stay as they were, "$name" included.
    ASSERT_NE(object.find("$name"), object.end());
    value_array const& list = object.find("$name")->second.as_array();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], value("x World"));
    EXPECT_EQ(list[1], before.as_object().find("$name")->second.as_array()[1]);
    EXPECT_EQ(list[2], value::make_bool(true));
    value_map const& deep = list[3].as_object();
    EXPECT_EQ(deep.find("deep")->second, value("d"));
    EXPECT_TRUE(deep.find("$key")->second.is_null());
    EXPECT_EQ(list[4].as_array()[0], value("|"));
    EXPECT_EQ(object.find("plain")->second, value("World"));
    EXPECT_EQ(object.find("kept")->second, value("no dollar"));
    EXPECT_EQ(object.find("bad")->second, value("${unclosed:"));

    // Every string is a new value without a source position; the others keep
    // theirs.
    EXPECT_EQ(object.find("plain")->second.source_position(), -1);
    EXPECT_EQ(object.find("kept")->second.source_position(), -1);
    EXPECT_EQ(list[0].source_position(), -1);
    value const& number = object.find("number")->second;
    EXPECT_NE(number.source_position(), -1);
    EXPECT_EQ(number.source_position(), before.as_object().find("number")->second.source_position());
    EXPECT_EQ(list[1].source_position(), before.as_object().find("$name")->second.as_array()[1].source_position());
}

TEST(expand_variables, a_top_level_string_value) {
    value v("${name}s");
    v.set_source_position(value::make_source_position(3, 4));
    expand_variables(variables, &v);
    EXPECT_EQ(v, value("Worlds"));
    EXPECT_EQ(v.source_position(), -1);
}

}  // namespace
