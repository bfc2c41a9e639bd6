/*
 * Checks the code generator mainly through the text dump of its bytecode. Small patterns are
 * compared with complete listings, so a change in encoding, state order or choice of instruction
 * shows up here. Larger inputs probe the limits: sequence length, wide fans of alternatives,
 * spawns too long for the compact form, and repeats that would multiply beyond reason. The last
 * test skips the code and takes an automaton through building, removal of empty moves and merging,
 * with its invariants checked after each stage.
 */
#include "tandril/text/uregex/engine/compiler/compile_regex_tree.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tandril/text/uregex/engine/compiler/regex_automaton.h"
#include "tandril/text/uregex/engine/program/regex_dump.h"
#include "tests/tandril/text/uregex/engine/compile_test_helpers.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"

namespace {

using regex_testing::compile_pattern;
using regex_testing::compile_patterns;

// A pattern that does not compile yields "failed", which equals no listing, so the comparison
// reports it with the pattern's text.
std::string listing(std::string const& pattern) {
    RegexCompileCache cache;
    RegexProgram program;
    if (!compile_pattern(pattern, cache, &program)) return "failed";
    return dump(program.bytecode);
}

struct golden {
    char const* pattern;
    // Each line gives the byte offset, the bytes in hex, the instruction and its operands. An
    // ASCII match is the character doubled: 'a' is 0x61 and its byte 0xC2. Compact jumps and
    // spawns count from their own offset, so the jump of -5 at offset 8 leads to 3.
    char const* listing;
};

// The listings are compared whole, offsets included. In "a(?!b)c" the MATCH_ANY at 14 stands for
// the 'c': TEST_CHAR at 1 has checked that character without consuming it, so after the lookahead
// it only has to be stepped over.
TEST(compile_regex_tree, golden_listings) {
    // A table entry is 16 bits, low byte first: the target doubled, plus the basic_match bit.
    // 0x0D00 is 13, which is target 6 with the bit set, and 0x1000 is 16, target 8 with the bit
    // clear. With the bit set the lookup has settled the character and the target is what follows
    // it; with it clear the code at the target still has to match, as the class at 8 does for \d.
    golden const cases[] = {
        // The states of "ab" are shared; the alternatives part at c and d.
        {"abc|abd",
         "    0 0xC2       OPCODE_MATCH_ASCII_CHAR, cp: 0x61 (ch: a)\n"
         "    1 0xC4       OPCODE_MATCH_ASCII_CHAR, cp: 0x62 (ch: b)\n"
         "    2 0xA9020000 OPCODE_DISPATCH_TABLE16, table_offset:10\n"
         "    6 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"
         "   10 0x6302 TABLE START is_16: 1, min_cp: 99, len: 2\n"
         "   12 0x0D00     6 basic_match:1\n"
         "   14 0x0D00     6 basic_match:1\n"},
        {"a|b|c|d|e|f|g|h",
         "    0 0x29020000 OPCODE_DISPATCH_TABLE16, table_offset:8\n"
         "    4 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"
         "    8 0x6108 TABLE START is_16: 1, min_cp: 97, len: 8\n"
         "   10 0x0900     4 basic_match:1\n"
         "   12 0x0900     4 basic_match:1\n"
         "   14 0x0900     4 basic_match:1\n"
         "   16 0x0900     4 basic_match:1\n"
         "   18 0x0900     4 basic_match:1\n"
         "   20 0x0900     4 basic_match:1\n"
         "   22 0x0900     4 basic_match:1\n"
         "   24 0x0900     4 basic_match:1\n"},
        // Two characters 25 apart are not worth a table.
        {"a|z",
         "    0 0xCB01     OPCODE_COMPACT_SPAWN, target: +7\n"
         "    2 0xC2       OPCODE_MATCH_ASCII_CHAR, cp: 0x61 (ch: a)\n"
         "    3 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"
         "    7 0xF4       OPCODE_MATCH_ASCII_CHAR, cp: 0x7a (ch: z)\n"
         "    8 0x4901     OPCODE_COMPACT_JUMP, offset: -5\n"},
        // The default entry leads to the \d alternative.
        {"a|b|\\d",
         "    0 0xAB030000 OPCODE_DISPATCH_TABLE16_DEFAULT, table_offset:14\n"
         "    4 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"
         "    8 0x57000000 OPCODE_MATCH_CLASS, id: 1\n"
         "   12 0x0902     OPCODE_COMPACT_JUMP, offset: -8\n"
         "   14 0x6102 TABLE START is_16: 1, min_cp: 97, len: 2\n"
         "   16 0x0900     4 basic_match:1\n"
         "   18 0x0900     4 basic_match:1\n"
         "   20 0x1000     8 basic_match:0\n"},
        {"(a)",
         "    0 0x27000000 OPCODE_STORE, reg: 0\n"
         "    4 0xC2       OPCODE_MATCH_ASCII_CHAR, cp: 0x61 (ch: a)\n"
         "    5 0x67000000 OPCODE_STORE, reg: 1\n"
         "    9 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
        // The loop's back edge is a jump to the loop's code.
        {"x*",
         "    0 0x4B01     OPCODE_COMPACT_SPAWN, target: +5\n"
         "    2 0xF0       OPCODE_MATCH_ASCII_CHAR, cp: 0x78 (ch: x)\n"
         "    3 0xC900     OPCODE_COMPACT_JUMP, offset: -3\n"
         "    5 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
        {"x{2}",
         "    0 0xF0       OPCODE_MATCH_ASCII_CHAR, cp: 0x78 (ch: x)\n"
         "    1 0xF0       OPCODE_MATCH_ASCII_CHAR, cp: 0x78 (ch: x)\n"
         "    2 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
        // The \b anchor word is 0x21 0x04 0x80 0x00.
        {"\\bfoo\\b",
         "    0 0x21048000 OPCODE_ANCHOR, mask: 0x10, check: 0x10\n"
         "    4 0xCC       OPCODE_MATCH_ASCII_CHAR, cp: 0x66 (ch: f)\n"
         "    5 0xDE       OPCODE_MATCH_ASCII_CHAR, cp: 0x6f (ch: o)\n"
         "    6 0xDE       OPCODE_MATCH_ASCII_CHAR, cp: 0x6f (ch: o)\n"
         "    7 0x21048000 OPCODE_ANCHOR, mask: 0x10, check: 0x10\n"
         "   11 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
        // A lookahead that ends the expression marks the match end.
        {"a(?=bc)",
         "    0 0xC2       OPCODE_MATCH_ASCII_CHAR, cp: 0x61 (ch: a)\n"
         "    1 0x07       OPCODE_MARK_TRAILING_LOOKAHEAD\n"
         "    2 0xC4       OPCODE_MATCH_ASCII_CHAR, cp: 0x62 (ch: b)\n"
         "    3 0xC6       OPCODE_MATCH_ASCII_CHAR, cp: 0x63 (ch: c)\n"
         "    4 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"
         "    8 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
        // Test, then the lookahead, then consume.
        {"a(?!b)c",
         "    0 0xC2       OPCODE_MATCH_ASCII_CHAR, cp: 0x61 (ch: a)\n"
         "    1 0xD9180000 OPCODE_TEST_CHAR, cp: 0x63 (ch: c)\n"
         "    5 0xA5030000 OPCODE_NEGATIVE_LOOKAHEAD, target: 14\n"
         "    9 0xC4       OPCODE_MATCH_ASCII_CHAR, cp: 0x62 (ch: b)\n"
         "   10 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"
         "   14 0x01       OPCODE_MATCH_ANY\n"
         "   15 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
        {"\\x{7F}\\x{80}\\x{E9}",
         "    0 0xFE       OPCODE_MATCH_ASCII_CHAR, cp: 0x7f (ch: \x7F)\n"
         "    1 0x11200000 OPCODE_MATCH_CHAR, cp: 0x80 (ch: \xC2\x80)\n"
         "    5 0x513A0000 OPCODE_MATCH_CHAR, cp: 0xe9 (ch: \xC3\xA9)\n"
         "    9 0x0F000000 OPCODE_FINISH_SUCCESS, expr_id: 0\n"},
    };
    for (golden const& g : cases) EXPECT_EQ(listing(g.pattern), g.listing) << g.pattern;
}

// In a list the ids count from 1, while a single pattern finishes with 0. The shared 'a' is
// matched once, and the spawn at 1 leads to offset 8, where the shorter expression finishes.
TEST(compile_regex_tree, a_list_finishes_with_each_expressions_id) {
    RegexCompileCache cache;
    RegexProgram program;
    ASSERT_TRUE(compile_patterns({"ab", "a"}, cache, &program));
    EXPECT_EQ(dump(program.bytecode),
              "    0 0xC2       OPCODE_MATCH_ASCII_CHAR, cp: 0x61 (ch: a)\n"
              "    1 0xCB01     OPCODE_COMPACT_SPAWN, target: +7\n"
              "    3 0xC4       OPCODE_MATCH_ASCII_CHAR, cp: 0x62 (ch: b)\n"
              "    4 0x4F000000 OPCODE_FINISH_SUCCESS, expr_id: 1\n"
              "    8 0x8F000000 OPCODE_FINISH_SUCCESS, expr_id: 2\n");
}

TEST(compile_regex_tree, a_list_leaves_out_what_failed_and_keeps_the_rest) {
    RegexCompileCache cache;
    // A null stands for an expression that did not parse, and the run of 1100 letters is over the
    // sequence limit. Both keep their places, so the "x" between them still finishes with id 2.
    std::vector<regex_node const*> trees = {nullptr, parse_regex("x", 0, -1, cache).root,
                                            parse_regex(std::string(1100, 'a'), 0, -1, cache).root};
    RegexProgram program;
    std::vector<bool> built;
    // The call succeeds as long as something could be built; which entries made it is told only by
    // the vector.
    ASSERT_TRUE(compile_regex_trees(trees, cache, program, &built));
    EXPECT_EQ(built, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dump(program.bytecode),
              "    0 0xF0       OPCODE_MATCH_ASCII_CHAR, cp: 0x78 (ch: x)\n"
              "    1 0x8F000000 OPCODE_FINISH_SUCCESS, expr_id: 2\n");
}

TEST(compile_regex_tree, sequences_of_1024_compile_and_of_1025_do_not) {
    RegexCompileCache cache;
    RegexProgram program;
    EXPECT_TRUE(compile_pattern(std::string(1024, 'a'), cache, &program));
    // Two more than the 1024 characters of the sequence.
    EXPECT_EQ(program.thread_bound, 1026u);
    RegexProgram longer;
    EXPECT_FALSE(compile_pattern(std::string(1025, 'a'), cache, &longer));
    // A failed compile must not leave partial code in the program.
    EXPECT_TRUE(longer.bytecode.empty());
}

TEST(compile_regex_tree, hard_patterns_fail_cleanly_and_quickly) {
    // Each pattern is short but grows hugely when expanded. The nested a{999} would be 999 * 999 *
    // 999 copies, close to a billion, and thirty optional \b give 2 to the power of 30 ways
    // through without consuming a character.
    char const* const patterns[] = {
        "(?:\\b?){30}",
        "(?:(?=a)?){25}",
        "(?:(?:a{999}){999}){999}",
        "(?:a?){999}(?:b?){999}",
        "((((((((((((((((((((a*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*)*",
        "(?:(?:(?:(?:a|b|c|d|e|f|g|h|i|j){9}){9}){9}){9}",
    };
    for (char const* pattern : patterns) {
        RegexCompileCache cache;
        RegexProgram program;
        // Either outcome is fine; a program produced must pass the verifier
        // (checked by the helper) and the call must come back.
        if (compile_pattern(pattern, cache, &program)) {
            EXPECT_FALSE(program.bytecode.empty()) << pattern;
        }
    }
}

TEST(compile_regex_tree, a_fan_of_more_alternatives_than_spawn_many_counts_is_encoded) {
    // 1500 expressions in one list: the common start spawns 1499 ways.
    std::vector<std::string> patterns;
    // The decimal digits are read as hexadecimal, which still gives every expression a first
    // letter of its own, so no two can share a first step.
    for (int i = 0; i < 1500; ++i) patterns.push_back("\\x{" + std::to_string(1000 + i) + "}x");
    RegexCompileCache cache;
    RegexProgram program;
    ASSERT_TRUE(compile_patterns(patterns, cache, &program));
    std::string const text = dump(program.bytecode);
    // The fan has to be encoded by other instructions, and the id 1500 below shows that the last
    // expression was not lost on the way.
    EXPECT_EQ(text.find("OPCODE_SPAWN_MANY"), std::string::npos);
    EXPECT_NE(text.find("OPCODE_FINISH_SUCCESS, expr_id: 1500"), std::string::npos);
}

TEST(compile_regex_tree, a_fan_of_a_hundred_uses_spawn_many) {
    std::vector<std::string> patterns;
    for (int i = 0; i < 100; ++i) patterns.push_back("\\x{" + std::to_string(1000 + i) + "}x");
    RegexCompileCache cache;
    RegexProgram program;
    ASSERT_TRUE(compile_patterns(patterns, cache, &program));
    // One of the hundred alternatives is continued by the thread that spawns, so the count is 99.
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test of how the listing begins.
    EXPECT_EQ(dump(program.bytecode).rfind("    0 0xCD18     OPCODE_SPAWN_MANY, count: 99\n", 0), 0u);
}

// Spawns start compact and a pass lengthens only those that did not reach,
// so in the final layout a long spawn stands only where a compact one could
// not; each alternative still matches whole. The first letters are too far
// apart for a dispatch table, so the alternatives are spawned.
TEST(compile_regex_tree, a_spawn_is_long_only_where_a_compact_one_cannot_reach) {
    // A first letter and a run of n wide characters, which take a few bytes
    // of code each.
    auto run = [](char32_t first, size_t n) {
        // Makes n + 1 wide characters and then overwrites the first, so the text is one letter
        // followed by exactly n wide ones.
        std::u32string text(n + 1, U'\u4E00');
        text[0] = first;
        return text;
    };
    struct layout_case {
        std::vector<std::u32string> alternatives;
        bool compact_too;  // a compact spawn must appear beside the long ones
    };
    // A wide character takes four bytes of code, so 900 of them put about 3600 bytes between a
    // spawn and the alternative behind them. In the second case the run of 50 is only about 200
    // bytes, which a compact spawn should cover, while the run of 400 should need a long one.
    layout_case const cases[] = {
        {{run('a', 900), U"z"}, false},
        {{run('a', 50), run('m', 400), U"z"}, true},
    };
    for (layout_case const& c : cases) {
        std::string pattern;
        for (std::u32string const& a : c.alternatives) {
            if (!pattern.empty()) pattern += '|';
            // Wide characters are written as escapes, so the pattern itself is plain ASCII.
            for (char32_t ch : a) pattern += ch < 128 ? std::string(1, static_cast<char>(ch)) : "\\x{4E00}";
        }
        RegexCompileCache cache;
        RegexProgram program;
        ASSERT_TRUE(regex_testing::compile_pattern(pattern, cache, &program)) << pattern.size();
        std::istringstream lines(dump(program.bytecode));
        std::string line;
        size_t compact = 0, wide = 0;
        while (std::getline(lines, line)) {
            if (line.find("OPCODE_COMPACT_SPAWN") != std::string::npos) ++compact;
            // This text does not occur in a compact spawn's line, where COMPACT_ stands between
            // OPCODE_ and SPAWN, so the two counts never overlap.
            size_t const at = line.find("OPCODE_SPAWN, target: ");
            if (at == std::string::npos) continue;
            ++wide;
            // Reads the offset column at the start of the line; stoul skips the leading spaces and
            // stops after the digits.
            unsigned long const position = std::stoul(line);
            // 22 is the length of the searched text, so the number read is the one after "target:
            // ". A long spawn names an absolute offset, unlike the relative one of a compact
            // spawn, hence the subtraction below.
            unsigned long const target = std::stoul(line.substr(at + 22));
            EXPECT_GE(target - position, compact_operand_limit) << line;
        }
        // Without a long spawn the distance check above would never have run.
        EXPECT_GT(wide, 0u) << pattern.size();
        if (c.compact_too) {
            EXPECT_GT(compact, 0u) << pattern.size();
        }
        RegexMatchState state;
        for (std::u32string const& a : c.alternatives) {
            regex_testing::interpreted_match const m = regex_testing::machine_search(program, a, state);
            // The end is compared too, so a wrong target that cuts an alternative short or lands
            // in another one fails here.
            EXPECT_TRUE(m.found && m.start == 0 && m.end == static_cast<long>(a.size())) << a.size();
        }
    }
}

TEST(compile_regex_tree, automata_keep_their_invariants_through_every_stage) {
    // Besides plain sequences and repeats these have loops around bodies that can match nothing,
    // such as "()*", and lookaheads inside optional parts, where empty moves can form cycles.
    char const* const patterns[] = {"abc|abd",  "(a|b)*c+?",      "(?=x)y|(?!z)", "a{2,4}?b{3,}", "(?i)\\bkey\\b",
                                    "()*",      "((a|)*(?=b)|)+", "(?:^|a?)*?b"};
    for (char const* pattern : patterns) {
        RegexCompileCache cache;
        regex_parse_result const r = parse_regex(pattern, 0, -1, cache);
        ASSERT_TRUE(r.root) << pattern;
        regex_automaton a;
        uint32_t start = 0;
        // A freshly built automaton may still hold empty moves; the next stage has to take them
        // out before neighbours are merged.
        ASSERT_TRUE(build_expression(r.root, 0, a, &start)) << pattern;
        EXPECT_EQ(check_regex_automaton(a), "") << pattern;
        ASSERT_TRUE(remove_empty_moves(a)) << pattern;
        EXPECT_EQ(check_regex_automaton(a), "") << pattern;
        // The general check also accepts automata with empty moves, as it does right after
        // building, so their absence is tested separately.
        for (regex_state const& s : a.states) {
            for (regex_transition const& t : s.transitions) EXPECT_FALSE(is_empty_move(t.kind)) << pattern;
        }
        merge_neighbours(a);
        EXPECT_EQ(check_regex_automaton(a), "") << pattern;
    }
}

}  // namespace
