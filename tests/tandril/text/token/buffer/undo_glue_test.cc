/*
 * Checks how undo groups become one "sequence" command: append_glued_commands adds a group's
 * command to a shared array once per repeat, and sequence_command_string writes that array as the
 * command's argument.
 */
#include "tandril/text/token/buffer/undo_glue.h"

#include <gtest/gtest.h>

#include "core/command_string.h"
#include "core/json_reader.h"
#include "tandril/text/token/buffer/undo_group.h"

namespace {

TEST(undo_glue, lists_each_run_of_each_command_in_order) {
    string_pool pool;
    struct step {
        char const* command;
        uint32_t repeat;
    };
    // The repeats add up to 8 but the expected list has 7 entries, because the group with the
    // empty command adds none. "broken {" has arguments that do not parse, so it is glued by name
    // with null, twice.
    step const steps[] = {
        {"insert {\"characters\": \"ab\"}", 1},
        {"", 1},
        {"move {\"by\": \"lines\", \"forward\": true}", 3},
        {"left_delete", 1},
        {"broken {", 2},
    };
    value_array commands;
    for (auto const& s : steps) {
        undo_group g;
        g.command = pool.intern(s.command);
        g.repeat = s.repeat;
        append_glued_commands(g, &commands);
    }
    std::string glued = sequence_command_string(commands);

    // Parsing the string back compares values, so the result does not depend on spacing.
    substring name;
    value args;
    ASSERT_TRUE(parse_command_string(glued, &name, &args)) << glued;
    EXPECT_EQ(name.str(), "sequence");
    value_array const* list = nullptr;
    ASSERT_TRUE(args.get_array_member("commands", &list));

    value expected;
    ASSERT_TRUE(parse_value(R"([["insert", {"characters": "ab"}],
                                ["move", {"by": "lines", "forward": true}],
                                ["move", {"by": "lines", "forward": true}],
                                ["move", {"by": "lines", "forward": true}],
                                ["left_delete", null],
                                ["broken", null], ["broken", null]])",
                            &expected, nullptr, nullptr, nullptr));
    EXPECT_TRUE(value(*list) == expected) << glued;
}

TEST(undo_glue, nothing_to_glue_is_an_empty_sequence) {
    EXPECT_EQ(sequence_command_string({}), "sequence {\"commands\": []}");
}

}  // namespace
