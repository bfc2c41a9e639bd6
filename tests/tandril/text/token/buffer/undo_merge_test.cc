/*
 * Checks when a new command joins an existing undo group instead of needing its own. Typed
 * characters are joined into one longer command, while other commands must match exactly and only
 * raise the repeat count. Each case builds a fresh group whose command is interned in a string
 * pool, calls merge_into_group() and then looks at the result, the command text and the repeat
 * count, so a refused merge is also shown to leave the group as it was.
 */
#include "tandril/text/token/buffer/undo_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command_string.h"
#include "tandril/text/token/buffer/undo_group.h"

namespace {

std::string typing(char const* name, std::string const& characters) {
    value_map args;
    args["characters"] = value(characters);
    return format_command_string(name, value(std::move(args)));
}

std::string characters_of(substring command) {
    substring name;
    value args;
    std::string characters;
    EXPECT_TRUE(parse_command_string(command, &name, &args)) << command.str();
    EXPECT_TRUE(args.get_member("characters", &characters)) << command.str();
    return characters;
}

TEST(undo_merge, typing_joins_within_a_word_and_runs_of_blanks) {
    struct case_t {
        std::string group_chars;
        std::string new_chars;
        bool merges;
    };
    // Only a blank typed after a non-blank starts a new group: "word" refuses " ", but "word "
    // takes another one and " " takes "w". A newline counts as a blank, and an empty group counts
    // as not ending in one.
    case_t const cases[] = {
        {"w", "o", true},
        {"word", " ", false},
        {"word ", " ", true},
        {" ", "w", true},
        {"a", "\n", false},
        {"a\n", "\n", true},
        {"\n", "b", true},
        {"", " ", false},
        {"say \"", "\\", true},
        {"tab\t", "x", true},
        {"é", "€😀", true},
        {"ab", "cd", true},
    };
    for (char const* name : {"insert", "overwrite"}) {
        for (auto const& c : cases) {
            string_pool pool;
            undo_group g;
            g.command = pool.intern(typing(name, c.group_chars));
            g.started = 1000;
            bool merged = merge_into_group(g, typing(name, c.new_chars), 1, 1500, pool);
            EXPECT_EQ(merged, c.merges) << name << " '" << c.group_chars << "' + '" << c.new_chars << "'";
            std::string expected = merged ? c.group_chars + c.new_chars : c.group_chars;
            EXPECT_EQ(characters_of(g.command_text()), expected);
            // Joined characters are not repeats, so the count stays at 1 even after a merge.
            EXPECT_EQ(g.repeat, 1u);
        }
    }
}

// The characters are joined unescaped and the whole command is written anew, so the quote and the
// newline come out escaped once.
TEST(undo_merge, merged_typing_is_written_in_the_fixed_form) {
    string_pool pool;
    undo_group g;
    g.command = pool.intern(typing("insert", "a\""));
    ASSERT_TRUE(merge_into_group(g, typing("insert", "b\n"), 1, 0, pool));
    EXPECT_EQ(g.command_text().str(), "insert {\"characters\": \"a\\\"b\\n\"}");
}

TEST(undo_merge, other_commands_join_identical_strings_and_count_repeats) {
    struct case_t {
        char const* group_command;
        std::string new_command;
        uint32_t increment;
        int64_t now;
        bool merges;
        uint32_t repeat_after;
    };
    std::string const move = R"(move {"by": "characters", "forward": true})";
    // The group starts at 1001 and the limit is 2000 inclusive: 3001 still merges, 3002 does not.
    // The increment is added to the count, so 1 and 4 give 5. Identical text is not always enough:
    // two empty commands stay apart, and so do two inserts whose arguments lack "characters",
    // while a bare "insert" repeats like any other command.
    case_t const cases[] = {
        {move.c_str(), move, 1, 3000, true, 2},
        {move.c_str(), move, 4, 3000, true, 5},
        {move.c_str(), R"(move {"by": "characters", "forward": false})", 1, 3000, false, 1},
        {move.c_str(), move, 1, 3001, true, 2},
        {move.c_str(), move, 1, 3002, false, 1},
        {"", "", 1, 1000, false, 1},
        {"insert {\"characters\": \"a\"}", "overwrite {\"characters\": \"b\"}", 1, 1000, false, 1},
        {"insert {\"characters\": \"a\"}", "insert {\"characters\": ", 1, 1000, false, 1},
        {"insert {\"text\": \"a\"}", "insert {\"text\": \"a\"}", 1, 1000, false, 1},
        {"insert", "insert", 1, 1000, true, 2},
    };
    for (auto const& c : cases) {
        string_pool pool;
        undo_group g;
        g.command = pool.intern(c.group_command);
        g.started = 1001;
        EXPECT_EQ(merge_into_group(g, c.new_command, c.increment, c.now, pool), c.merges)
            << c.group_command << " + " << c.new_command << " at " << c.now;
        EXPECT_EQ(g.repeat, c.repeat_after) << c.group_command;
        EXPECT_EQ(g.command_text().str(), c.group_command);
    }
}

}  // namespace
