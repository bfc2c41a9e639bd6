// The matching machine on its own terms: the edge cases of its rules as
// one table, agreement with the test interpreter, lists that outgrow the
// room the program asks for, and the work per character.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <random>

#include "tandril/text/uregex/engine/interface/regex_program_stream.h"
#include "tandril/text/uregex/engine/program/check_regex_program.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/uregex/engine/compile_test_helpers.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

using regex_testing::set_of;

// What one search gave, in byte offsets from the start of the text. Without a match the numbers
// stay -1 and the captures stay empty, so two failed runs compare equal field by field.
struct utf8_run {
    int32_t index = -1;
    long start = -1, end = -1;
    std::vector<std::pair<long, long>> captures;  // byte offsets, -1 for a group left out
};

// A set search of UTF-8 text with an excluded list, which only the machine
// itself takes in this form.
utf8_run run_utf8(RegexSetProgram const& program, std::string const& text, long search_start, long range_end,
                  int flags, std::vector<int32_t> const& excluded, RegexMatchState& state) {
    utf8_run out;
    regex_store_log log;
    RegexMatchState::grow_store_log(log, 4);
    regex_match_result<char> m;
    char const* begin = text.data();
    // The four text pointers are the search start, the range end and the two ends of the whole
    // text, so an assertion can look at a character before the start: \bb from offset 1 of "ab"
    // fails because of the a.
    bool const found = match_program_utf8(state, program.bytecode.data(), program.classes.data(), log, 0, -1, flags,
                                          program.thread_bound + 1, program.register_count,
                                          {static_cast<uint16_t>(excluded.size()), excluded.data()},
                                          begin + search_start, begin + range_end, begin, begin + text.size(), &m);
    if (found) {
        // Expression ids count from one and list indexes from zero: id 1 becomes index 0, and -1
        // is left for no match.
        out.index = static_cast<int32_t>(m.expression_id) - 1;
        out.start = m.match_start - begin;
        out.end = m.match_end - begin;
        // Two registers make a group, so an expression with 4 registers gets 2 pairs, both {-1,
        // -1} until a store is found for them.
        out.captures.assign(program.expression_registers[static_cast<size_t>(out.index)] / 2, {-1, -1});
        for (int32_t at = m.capture_link; at >= 0; at = log.entries[at].previous) {
            regex_store_entry const& e = log.entries[at];
            if (e.register_number / 2 >= out.captures.size()) continue;
            // Even registers hold a group's start and odd ones its end: register 3 is the end of
            // pair 1.
            long& side = e.register_number % 2 ? out.captures[e.register_number / 2].second
                                               : out.captures[e.register_number / 2].first;
            // The chain runs from the newest store back to the oldest, so a side already filled is
            // left alone. For (?:(a)|(b))+ on "abab" it gives the first group 2 to 3 before it
            // comes to 0 to 1, and 2 to 3 stays.
            if (side < 0) side = static_cast<char const*>(e.position) - begin;
        }
    }
    std::free(log.entries);
    return out;
}

utf8_run run_utf8(RegexSetProgram const& program, std::string const& text, long search_start, long range_end,
                  int flags, std::vector<int32_t> const& excluded) {
    RegexMatchState state;
    return run_utf8(program, text, search_start, range_end, flags, excluded, state);
}

// The rows below fill these fields by position, so a field added or moved shifts the values behind
// it in the rows. The expected results come last, and a row that expects no match stops at the
// index.
struct edge_case {
    char const* what;
    std::vector<std::string> patterns;
    std::string text;
    long search_start = 0;
    long range_end = -1;  // -1: the text end
    int run_flags = 0;
    // Indexes of expressions whose empty match at the search start does not count. With {0}, x*
    // and y* on "ab" give index 1, the empty match of y* at 0.
    std::vector<int32_t> excluded;
    std::vector<int> parse_flags;
    int32_t index;
    long start = -1, end = -1;
    // The first pair is the first group of the pattern, not the whole match. Left empty, the
    // captures are not compared.
    std::vector<std::pair<long, long>> captures = {};
};

// The rows pin down how a winner is chosen: the leftmost start first, then the order of the list,
// then the pattern's own preference. On "abc", c and b give b at 1 to 2; abc and ab give abc,
// although ab finishes earlier; a|ab before abc stops at a, 0 to 1.
TEST(regex_machine, edge_cases) {
    constexpr int anchored = REGEX_RUN_ANCHORED;
    constexpr int refuse = REGEX_RUN_REFUSE_EMPTY_AT_START;
    // Bounds are bytes, so a match of \xC3\xA9 ends at 2. A broken sequence stops the scan but
    // leaves a match already found: a+ on "aa\xFF" "a" gives 0 to 2, while ab behind \xFF is not
    // reached. Literals are split after some escapes because a hex escape takes in every hex digit
    // that follows, and an a or b would become part of it.
    edge_case const cases[] = {
        {"leftmost start wins over the list order", {"c", "b"}, "abc", 0, -1, 0, {}, {}, 1, 1, 2},
        {"same start: the earlier expression though it finishes later", {"abc", "ab"}, "abc", 0, -1, 0, {}, {}, 0, 0, 3},
        {"same start: the earlier expression when it finishes first", {"ab", "abc"}, "abc", 0, -1, 0, {}, {}, 0, 0, 2},
        {"same start: a preferred alternative finishing later", {"a|ab", "abc"}, "abc", 0, -1, 0, {}, {}, 0, 0, 1},
        {"lazy loses to nothing", {"a+?", "a+"}, "aaa", 0, -1, 0, {}, {}, 0, 0, 1},
        {"anchored, no match at the search start", {"b"}, "ab", 0, -1, anchored, {}, {}, -1},
        {"anchored at a later search start", {"b"}, "ab", 1, -1, anchored, {}, {}, 0, 1, 2},
        {"empty range: an empty match", {"x?"}, "ab", 1, 1, 0, {}, {}, 0, 1, 1},
        {"empty range: nothing to consume", {"a"}, "ab", 1, 1, 0, {}, {}, -1},
        {"empty text: ^ and $", {"^$"}, "", 0, -1, 0, {}, {}, 0, 0, 0},
        {"$ at the range end inside the text", {"a$"}, "ab", 0, 1, 0, {}, {}, 0, 0, 1},
        {"^ at the range end after a line feed", {"^"}, "a\nb", 2, 2, 0, {}, {}, 0, 2, 2},
        {"^ not at the text end after a last line feed", {"^"}, "a\n", 2, -1, 0, {}, {}, -1},
        {"\\b at the text start", {"\\bx"}, "x", 0, -1, 0, {}, {}, 0, 0, 1},
        {"\\b at the range end after a word character", {"a\\b"}, "ab", 0, 1, 0, {}, {}, 0, 0, 1},
        {"\\B at the range end after a word character", {"\\B"}, "ab", 1, 1, 0, {}, {}, -1},
        {"\\b at the search start sees the character before", {"\\bb"}, "ab", 1, -1, 0, {}, {}, -1},
        {"\\A before a two-byte first character", {"\\A\xC3\xA9"}, "\xC3\xA9x", 0, -1, 0, {}, {}, 0, 0, 2},
        {"\\A before a four-byte first character", {"\\A\\x{1F600}"}, "\xF0\x9F\x98\x80", 0, -1, 0, {}, {}, 0, 0, 4},
        {"\\A not at a later search start", {"\\Ab"}, "ab", 1, -1, 0, {}, {}, -1},
        {"invalid UTF-8 after a match", {"ab"}, "ab\xFF", 0, -1, 0, {}, {}, 0, 0, 2},
        {"invalid UTF-8 right after a longer match", {"a+"}, "aa\xFF" "a", 0, -1, 0, {}, {}, 0, 0, 2},
        {"invalid UTF-8 before any match", {"ab"}, "\xFF" "ab", 0, -1, 0, {}, {}, -1},
        {"an overlong form is invalid", {"b"}, "\xC0\xAF" "b", 0, -1, 0, {}, {}, -1},
        {"a surrogate code point is invalid", {"b"}, "\xED\xA0\x80" "b", 0, -1, 0, {}, {}, -1},
        {"a sequence cut by the text end is invalid", {"a$"}, "a\xC3", 0, -1, 0, {}, {}, -1},
        {"a sequence cut by the range end ends the steps before it", {"a$"}, "a\xC3\xA9", 0, 2, 0, {}, {}, 0, 0, 1},
        {"positive lookahead of $ at the text end", {"a(?=$)"}, "a", 0, -1, 0, {}, {}, 0, 0, 1},
        {"negative lookahead of $ at the text end", {"a(?!$)"}, "a", 0, -1, 0, {}, {}, -1},
        {"a lookahead sees nothing past the range end", {"a(?=b)"}, "ab", 0, 1, 0, {}, {}, -1},
        {"a negative lookahead at the range end", {"a(?!b)"}, "ab", 0, 1, 0, {}, {}, 0, 0, 1},
        {"a lookahead body with an anchor at the range end", {"a(?=\\b)x?"}, "ab", 0, 1, 0, {}, {}, 0, 0, 1},
        {"stores of a failed lookahead leave no trace", {"(?:(?=(a)b)|)(a)"}, "ac", 0, -1, 0, {}, {}, 0, 0, 1,
         {{-1, -1}, {0, 1}}},
        {"stores of a passed lookahead stay", {"(?=(a))(a)"}, "a", 0, -1, 0, {}, {}, 0, 0, 1, {{0, 1}, {0, 1}}},
        {"stores of a negative lookahead are never seen", {"(?!(a)c)(a)"}, "ab", 0, -1, 0, {}, {}, 0, 0, 1,
         {{-1, -1}, {0, 1}}},
        {"the newest store of a repetition wins", {"(?:(a)|(b))+"}, "abab", 0, -1, 0, {}, {}, 0, 0, 4,
         {{2, 3}, {3, 4}}},
        {"excluded: an empty match at the search start is refused", {"a?"}, "bb", 0, -1, 0, {0}, {}, 0, 1, 1},
        {"excluded: a non-empty match at the search start stands", {"a?"}, "ab", 0, -1, 0, {0}, {}, 0, 0, 1},
        {"excluded: the next expression's empty match", {"x*", "y*"}, "ab", 0, -1, 0, {0}, {}, 1, 0, 0},
        {"excluded: an empty trailing lookahead is refused", {"(?=a)"}, "aa", 0, -1, 0, {0}, {}, 0, 1, 1},
        {"excluded: a lookahead body may still match empty", {"(?=\\b)a"}, "a", 0, -1, 0, {0}, {}, 0, 0, 1},
        {"refused at the start by the run flag", {"a?"}, "ba", 0, -1, refuse, {}, {REGEX_REFUSE_EMPTY_AT_START}, 0,
         1, 2},
        {"the parse flag alone refuses nothing", {"a?"}, "ba", 0, -1, 0, {}, {REGEX_REFUSE_EMPTY_AT_START}, 0, 0, 0},
        {"refused empty everywhere", {"a?"}, "ba", 0, -1, 0, {}, {REGEX_REFUSE_EMPTY}, 0, 1, 2},
    };
    for (edge_case const& c : cases) {
        uint32_t failures = 0;
        RegexSetProgram const program = set_of(c.patterns, c.parse_flags, &failures);
        ASSERT_EQ(failures, 0u) << c.what;
        ASSERT_EQ(check_regex_set_program(program), "") << c.what;
        long const range_end = c.range_end < 0 ? static_cast<long>(c.text.size()) : c.range_end;
        utf8_run const r = run_utf8(program, c.text, c.search_start, range_end, c.run_flags, c.excluded);
        EXPECT_EQ(r.index, c.index) << c.what;
        if (c.index < 0 || r.index < 0) continue;
        EXPECT_EQ(r.start, c.start) << c.what;
        EXPECT_EQ(r.end, c.end) << c.what;
        if (!c.captures.empty()) {
            EXPECT_EQ(r.captures, c.captures) << c.what;
        }
    }
}

// Look-aheads whose bodies hold only tests, consuming steps, forks,
// look-behinds and anchors before the first step are followed over the
// text in the thread, without a nested run, and answer exactly as a nested
// run does: each is compared with the same body holding a group, which
// only a nested run can run, from every start to every range end of a text
// with line feeds, two-byte characters, broken sequences and ranges ending
// inside a character. Positive bodies' groups add captures, so only bounds
// are compared.
TEST(regex_machine, lookaheads_followed_in_the_thread_answer_as_nested_runs) {
    // Two spellings of one pattern that must give the same bounds. A possessive loop is written
    // out on the nested side as a greedy loop and a negative look-ahead for one more round:
    // (?:a|b)*+ beside (?:a|b)*(?!(a|b)).
    struct shape {
        char const* quick;
        char const* nested;
        // Both shapes marked false test \b behind a consuming step of the body, and for them the
        // quick side's count of nested steps is not checked.
        bool always_quick = true;  // else where a word may start, the body runs
    };
    // A look-ahead that ends a pattern is no nested run: the positive ones
    // are followed by a consuming step.
    shape const shapes[] = {
        {"a(?!b)", "a(?!(b))"},
        {"a(?=b)\\w", "a(?=(b))\\w"},
        {"\\w*(?!\\w)", "\\w*(?!(\\w))"},
        {"a(?![b\\x{e9}])", "a(?!([b\\x{e9}]))"},
        {"a(?=[^b]).", "a(?=([^b]))."},
        {"a(?!.)", "a(?!(.))"},
        {"a(?=.).", "a(?=(.))."},
        {"a(?!\\n)", "a(?!(\\n))"},
        {"a(?=\\x{e9}).", "a(?=(\\x{e9}))."},
        {"a(?!b|c|d|e|\\n)", "a(?!(b|c|d|e|\\n))"},
        {"a(?=b|c|\\n|)\\W", "a(?=(b|c|\\n|))\\W"},
        {"a(?!b|c?)", "a(?!(b|c?))"},
        {"(?:a|b)*+", "(?:a|b)*(?!(a|b))"},
        {"a(?!b\\x{e9}|ab)", "a(?!(b\\x{e9}|ab))"},
        {"a(?=b.|ab|c\\n)\\w", "a(?=(b.|ab|c\\n))\\w"},
        {"a(?!while|wh|b\\s|\\xFF)", "a(?!(while|wh|b\\s|\\xFF))"},
        {"(?:[a-z]\\w*::)*+a", "(?:[a-z]\\w*::)*(?!([a-z]\\w*::))a"},
        {"a(?!b(?<=ab)\\s)", "a(?!(b(?<=ab)\\s))"},
        {"a(?!b\\b)", "a(?!(b\\b))", false},
        {"a(?=)b", "a(?=())b"},
        {"a(?!\\b)", "a(?!(\\b))"},
        {"a(?=\\B).", "a(?=(\\B))."},
        {"a(?!$)", "a(?!($))"},
        {"(?!^)a", "(?!(^))a"},
        {"(?!\\A)a|b(?!\\z)", "(?!(\\A))a|b(?!(\\z))"},
        {"a(?!(?<=a)b|(?<!a)c)", "a(?!((?<=a)b|(?<!a)c))"},
        {"(?:\\b[a-z]\\w*+\\b|::)*+", "(?:\\b[a-z]\\w*(?!(\\w))\\b|::)*(?!(\\b[a-z]\\w*\\b|::))",
         false},
        {"a(?!)", "a(?!())"},
    };
    std::string const text = "ab a\n a\xC3\xA9 ab\xC3 a\xFF aab ac b::a awhile ab\xC3\xA9 a";
    for (shape const& s : shapes) {
        uint32_t quick_failures = 0;
        uint32_t nested_failures = 0;
        RegexSetProgram const quick = set_of({s.quick}, {}, &quick_failures);
        RegexSetProgram const nested = set_of({s.nested}, {}, &nested_failures);
        ASSERT_EQ(quick_failures, 0u) << s.quick;
        ASSERT_EQ(nested_failures, 0u) << s.nested;
        RegexMatchState quick_state;
        RegexMatchState nested_state;
        auto const size = static_cast<long>(text.size());
        // 0 and the refusing flag are tried over the same ranges. With both ends included, 42
        // bytes give 43 * 44 / 2 = 946 ranges, the empty ones among them, for each shape and flag.
        for (int flags : {0, REGEX_RUN_REFUSE_EMPTY_AT_START})
        for (long from = 0; from <= size; ++from) {
            for (long to = from; to <= size; ++to) {
                utf8_run const a = run_utf8(quick, text, from, to, flags, {}, quick_state);
                utf8_run const b = run_utf8(nested, text, from, to, flags, {}, nested_state);
                std::string const where = std::string(s.quick) + " from " + std::to_string(from) + " to " +
                                          std::to_string(to) + " flags " + std::to_string(flags);
                EXPECT_EQ(a.index, b.index) << where;
                EXPECT_EQ(a.start, b.start) << where;
                EXPECT_EQ(a.end, b.end) << where;
            }
        }
        // Equal results alone would not tell the two ways apart, since a quick form that fell back
        // to a nested run would still answer correctly.
        if (s.always_quick) {
            EXPECT_EQ(quick_state.nested().counters.steps, 0u) << s.quick << " ran a nested run";
        }
        // The other side needs its own proof: if the group no longer forced a nested run, both
        // programs would take the same path and agree whatever it did.
        EXPECT_GT(nested_state.nested().counters.steps, 0u) << s.nested << " never ran its body";
    }
}

// Each round compiles one program and gives it, with six random texts, to a backtracking
// interpreter and to the machine. They share the bytecode, so a difference lies in how it is run
// and not in how it was compiled.
TEST(regex_machine, agrees_with_the_interpreter) {
    std::mt19937 rng(7411);
    regex_testing::pattern_maker maker(rng);
    // Shared by all rounds, so anything a search left in the state would meet a different program
    // in the next round.
    RegexMatchState state;
    int const rounds = token_testing::property_iterations(1500);
    int compared = 0;
    for (int i = 0; i < rounds; ++i) {
        // One pattern alone, and three in one program.
        std::vector<std::string> patterns{maker.pattern()};
        // Odd rounds add two patterns. The new list is built from copies before it replaces the
        // vector, so patterns[0] is still there to be read.
        if (i % 2) patterns = {patterns[0], maker.pattern(), maker.pattern()};
        RegexCompileCache cache;
        RegexProgram program;
        bool const compiled = patterns.size() == 1 ? regex_testing::compile_pattern(patterns[0], cache, &program)
                                                   : regex_testing::compile_patterns(patterns, cache, &program);
        ASSERT_TRUE(compiled) << patterns[0];
        if (patterns.size() > 1) program.register_count = 64;  // every group of the three fits
        for (int t = 0; t < 6; ++t) {
            std::u32string text;
            regex_testing::random_text(rng, &text);
            regex_testing::interpreted_match const expected = regex_testing::backtrack_interpreter(program, text).search();
            // An interpreter that gave up has no answer to hold the machine to, so the text is
            // passed over and not counted.
            if (expected.gave_up) continue;
            regex_testing::interpreted_match const got = regex_testing::machine_search(program, text, state);
            ++compared;
            std::string const where = patterns[0] + (patterns.size() > 1 ? " | " + patterns[1] + " | " + patterns[2] : "") +
                                      " on \"" + regex_testing::utf8_of(text) + "\"";
            ASSERT_EQ(got.found, expected.found) << where;
            if (!got.found) continue;
            EXPECT_EQ(got.start, expected.start) << where;
            EXPECT_EQ(got.end, expected.end) << where;
            EXPECT_EQ(got.expression_id, expected.expression_id) << where;
            EXPECT_EQ(got.registers, expected.registers) << where;
        }
    }
    // Keeps skipped texts rare: of the 6 * 1500 = 9000 texts in 1500 rounds, more than 7500 must
    // have been compared.
    EXPECT_GT(compared, rounds * 5);
}

// A fork with many slots that all lead to one instruction: the next list
// gets a thread per slot whatever room the program asks for, and the merge
// keeps one.
TEST(regex_machine, lists_grow_past_the_room_the_program_asks) {
    for (uint32_t slots : {3u, 20u, 40u, 500u}) {
        RegexProgram program;
        bytecode_writer w(program.bytecode, 1 << 20);
        w.emit(OPCODE_SPAWN_MANY, slots);
        w.reserve(2 * slots);  // every slot 0: the instruction after them
        w.emit(OPCODE_MATCH_ANY);
        w.emit(OPCODE_MATCH_CHAR, 'b');
        w.emit(OPCODE_FINISH_SUCCESS, 0);
        ASSERT_FALSE(w.failed());
        // A bound of 1 asks for far less room than the threads of 500 slots need, so the list has
        // to grow during the run, and the verifier accepts the program all the same.
        program.thread_bound = 1;
        ASSERT_EQ(check_regex_program(program), "") << slots;
        RegexMatchState state;
        // The program is any character and then b. On "xab" the start at 0 dies at the a and the
        // start at 1 gives 1 to 3; -1 stands for no match on "aa".
        for (auto [text, start, end] : {std::tuple{"ab", 0, 2}, {"xab", 1, 3}, {"aa", -1, -1}}) {
            regex_span<char> bounds;
            std::string const s = text;
            bool const found = regex_search(program, s.data(), s.data() + s.size(), &bounds, nullptr, state);
            ASSERT_EQ(found, start >= 0) << slots << " " << text;
            if (found) {
                EXPECT_EQ(bounds.start - s.data(), start) << slots << " " << text;
                EXPECT_EQ(bounds.end - s.data(), end) << slots << " " << text;
            }
            // Each step runs the merged list: the slots' threads are one.
            EXPECT_LE(state.counters.most_in_a_step, slots + 3) << slots << " " << text;
        }
    }
}

// Adds up the threads that forks can start, one for a plain or compact fork and one per slot for
// OPCODE_SPAWN_MANY, by stepping through the bytecode from its first byte.
uint32_t fork_slots(RegexProgram const& program) {
    uint32_t n = 0;
    std::vector<uint8_t> const& code = program.bytecode;
    size_t code_end = code.size();
    for (size_t at = 0; at < code_end;) {
        uint8_t const op = opcode_of(code[at]);
        uint32_t const operand = read_operand(&code[at]);
        if (op == OPCODE_SPAWN || op == OPCODE_COMPACT_SPAWN) n += 1;
        if (op == OPCODE_SPAWN_MANY) n += operand;
        // A dispatch names the offset at which instructions end, and what lies from there on must
        // not be decoded. With several dispatches the smallest offset counts.
        if (is_dispatch(op)) code_end = std::min<size_t>(code_end, operand);
        // The slots follow their fork and are no instructions: 3 slots add 6 bytes to the step,
        // and without them the walk would read slots as opcodes.
        at += static_cast<size_t>(instruction_length(code[at])) + (op == OPCODE_SPAWN_MANY ? 2 * operand : 0);
    }
    return n;
}

// Runs patterns on which backtracking blows up, such as (x+x+)+y over a long run of x, and
// measures the busiest step and the total of thread runs instead of time.
TEST(regex_machine, work_per_character_does_not_grow_with_the_text) {
    struct probe {
        char const* pattern;
        char32_t filler;
        char32_t last;  // appended, so that the pattern matches or not at the end
    };
    for (probe const& p : {probe{"(a|a)*b", 'a', 'c'}, probe{"(a|a)*b", 'a', 'b'}, probe{"(x+x+)+y", 'x', 'z'},
                           probe{"(x+x+)+y", 'x', 'y'}, probe{".*.*=.*", 'a', 'b'}, probe{".*.*=.*", '=', 'a'}}) {
        RegexProgram program;
        ASSERT_TRUE(compile_regex(program, nullptr, p.pattern, p.pattern + strlen(p.pattern))) << p.pattern;
        uint32_t const bound = program.thread_bound + 1 + fork_slots(program);
        RegexMatchState state;
        uint32_t most_short = 0;
        // The short text has to come first: its busiest step is what the long one is compared
        // with.
        for (size_t length : {1000u, 100000u}) {
            std::u32string text(length, p.filler);
            text.back() = p.last;
            regex_testing::machine_search(program, text, state);
            EXPECT_LE(state.counters.most_in_a_step, bound) << p.pattern << " over " << length;
            EXPECT_LE(state.counters.thread_runs, static_cast<uint64_t>(bound) * state.counters.steps) << p.pattern;
            if (length == 1000) {
                most_short = state.counters.most_in_a_step;
            } else {
                EXPECT_EQ(state.counters.most_in_a_step, most_short) << p.pattern;
            }
        }
    }
}

// Offsets are 32 bits with one value kept for "no mark": a range of 2^32 - 1
// units or more is refused before any of it is read (the text here is
// address space that faults when touched).
TEST(regex_machine, a_range_beyond_32_bit_offsets_is_refused) {
    size_t const units = 0xFFFFFFFFul;
    // PROT_NONE means a single read would end the test with a fault, and MAP_NORESERVE asks for no
    // swap behind the 4 GiB.
    void* space = mmap(nullptr, units + 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (space == MAP_FAILED) GTEST_SKIP() << "no address space for the range";
    // x* matches empty at the start of a range, so false can only mean the refusal.
    RegexSetProgram const program = set_of({"x*"});
    RegexMatchState state;
    regex_store_log log;
    regex_match_result<char> m;
    char const* text = static_cast<char const*>(space);
    EXPECT_FALSE(match_program_utf8(state, program.bytecode.data(), program.classes.data(), log, 0, -1, 0,
                                    program.thread_bound + 1, 0, {}, text, text + units, text, text + units, &m));
    EXPECT_FALSE(m.matched);
    munmap(space, units + 1);
}

// Once a state has grown for a search, the same search again finds every
// buffer big enough.
TEST(regex_machine, a_warm_state_does_not_grow_again) {
    RegexSetProgram const program = set_of({"(a|b)*c", "\\b(\\w+)(?=\\s)", "(?!x)(.)"});
    std::u32string text;
    for (int i = 0; i < 200; ++i) text += U"abab ab c dd\n";
    RegexMatchState state;
    auto search_all = [&] {
        // Steps of 7 over lines of 13 characters bring the start to each column of the line once
        // in 13 searches, so words are entered at their start, inside and at their end.
        for (size_t from = 0; from < text.size(); from += 7) {
            std::vector<regex_span<char32_t>> captures;
            regex_set_search(program, text.data() + from, text.data() + text.size(), text.data(),
                             text.data() + text.size(), 0, nullptr, &captures, state, {});
        }
    };
    search_all();
    size_t const carried = state.carried.capacity(), current = state.current.capacity();
    size_t const pushed = state.pushed.capacity(), store = state.store_capacity;
    // The address is kept beside the capacity, because a buffer allocated anew at the same size
    // would differ only in where it lies.
    regex_store_entry const* entries = state.store_entries;
    search_all();
    EXPECT_EQ(state.carried.capacity(), carried);
    EXPECT_EQ(state.current.capacity(), current);
    EXPECT_EQ(state.pushed.capacity(), pushed);
    EXPECT_EQ(state.store_capacity, store);
    EXPECT_EQ(state.store_entries, entries);
}

}  // namespace
