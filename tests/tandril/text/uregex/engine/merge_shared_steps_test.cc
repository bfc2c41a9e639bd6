// Lists whose expressions begin alike, so that their first steps are
// taken by one thread, against each expression compiled alone: a list's
// match is the one of the expression whose own match starts earliest (the
// earlier expression among equal starts), with that match's bounds and
// groups.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/compiler/merge_shared_steps.h"
#include "tandril/text/uregex/engine/program/check_regex_program.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/uregex/engine/compile_test_helpers.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

struct answer {
    int32_t index = -1;
    long start = -1, end = -1;
    std::vector<long> registers;
    bool operator==(answer const&) const = default;
};

std::ostream& operator<<(std::ostream& out, answer const& a) {
    out << "#" << a.index << " [" << a.start << ", " << a.end << ")";
    for (long r : a.registers) out << " " << r;
    return out;
}

// One expression's own program searched from `from`.
bool search_alone(RegexProgram const& program, std::u32string const& text, long from, RegexMatchState& state,
                  answer* out) {
    regex_store_log log{state.store_entries, state.store_capacity, 0};
    if (program.register_count && !log.capacity) RegexMatchState::grow_store_log(log, 16);
    regex_match_result<char32_t> m;
    char32_t const* begin = text.data();
    char32_t const* end = begin + text.size();
    bool const found = match_program_utf32(state, program.bytecode.data(), program.classes.data(), log, 0, -1, 0,
                                           program.thread_bound + 1, program.register_count, {}, begin + from, end,
                                           begin, end, &m);
    state.store_entries = log.entries;
    state.store_capacity = log.capacity;
    if (!found) return false;
    out->start = m.match_start - begin;
    out->end = m.match_end - begin;
    out->registers.assign(program.register_count, -1);
    for (int32_t at = m.capture_link; at >= 0; at = log.entries[at].previous) {
        regex_store_entry const& e = log.entries[at];
        long& r = out->registers[e.register_number];
        if (r < 0) r = static_cast<char32_t const*>(e.position) - begin;
    }
    return true;
}

answer one_by_one(std::vector<RegexProgram> const& programs, std::u32string const& text, long from,
                  RegexMatchState& state) {
    answer best;
    for (size_t i = 0; i < programs.size(); ++i) {
        answer a;
        if (!search_alone(programs[i], text, from, state, &a) || (best.index >= 0 && a.start >= best.start)) continue;
        best = a;
        best.index = static_cast<int32_t>(i);
    }
    return best;
}

answer of_list(RegexSetProgram const& program, std::u32string const& text, long from, RegexMatchState& state) {
    regex_span<char32_t> bounds;
    std::vector<regex_span<char32_t>> captures;
    char32_t const* begin = text.data();
    answer a;
    a.index = regex_set_search(program, begin + from, begin + text.size(), begin, begin + text.size(), 0, &bounds,
                               &captures, state, {});
    if (a.index < 0) return a;
    a.start = bounds.start - begin;
    a.end = bounds.end - begin;
    for (regex_span<char32_t> const& c : captures) {
        a.registers.push_back(c.start ? c.start - begin : -1);
        a.registers.push_back(c.end ? c.end - begin : -1);
    }
    return a;
}

// Beginnings that lists share: loops, groups, anchors and look-arounds
// before and around the first character, and ones whose step another
// beginning offers too, so that some merges are barred by what stands
// between.
constexpr char const* beginnings[] = {
    "\\s*a", "(\\s*)a", "a", "\\s*", "(?:^\\s*)?a", "[ab]+", "(a|b)", "\\ba", "a*?", "(?=a)", "k(?=\\s)", " ?",
    "(?i:k)", "\\w+", "(a)\\s", "(?<=b)\\s", "(?<!a)a", "\\s*(a)", "a|", "(?:a|ab)",
};

TEST(merge_shared_steps, lists_that_begin_alike_match_as_their_expressions_alone) {
    std::mt19937 rng(3011);
    regex_testing::pattern_maker maker(rng);
    RegexMatchState state;
    int const rounds = token_testing::property_iterations(1500);
    int matched = 0;
    for (int round = 0; round < rounds; ++round) {
        // A few beginnings for the whole list, most expressions taking one.
        std::vector<std::string> shared;
        for (int k = 1 + static_cast<int>(rng() % 2); k > 0; --k)
            shared.push_back(beginnings[rng() % std::size(beginnings)]);
        std::vector<std::string> patterns;
        for (size_t k = 2 + rng() % 5; k > 0; --k) {
            std::string const beginning = rng() % 5 ? shared[rng() % shared.size()] : "";
            patterns.push_back(beginning + (rng() % 4 ? maker.pattern() : ""));
        }
        RegexCompileCache cache;
        std::vector<RegexProgram> programs(patterns.size());
        std::string where;
        for (size_t i = 0; i < patterns.size(); ++i) {
            ASSERT_TRUE(regex_testing::compile_pattern(patterns[i], cache, &programs[i])) << patterns[i];
            where += patterns[i] + " | ";
        }
        uint32_t failures = 0;
        RegexSetProgram const program = regex_testing::set_of(patterns, {}, &failures);
        ASSERT_EQ(failures, 0u) << where;
        ASSERT_EQ(check_regex_program(program), "") << where;
        for (int t = 0; t < 6; ++t) {
            std::u32string text;
            std::string const utf8 = regex_testing::random_text(rng, &text, regex_testing::case_letters, 10);
            long const from = static_cast<long>(rng() % (text.size() + 1));
            answer const expected = one_by_one(programs, text, from, state);
            EXPECT_EQ(of_list(program, text, from, state), expected)
                << where << "on \"" << utf8 << "\" from " << from;
            matched += expected.index >= 0;
        }
    }
    EXPECT_GT(matched, rounds);
}

// Steps the start offers twice merge only where what stands between takes
// none of the later step's characters: the earlier expression keeps its
// place wherever both could go on.
TEST(merge_shared_steps, what_stands_between_keeps_its_place) {
    struct probe {
        std::vector<std::string> patterns;
        char const* text;
        int32_t index;
        long start, end;
    };
    probe const probes[] = {
        {{"\\s*a", "\\s+", "\\s*b"}, " b", 1, 0, 1},      // "\s+" is offered between the two "\s"
        {{"\\s*a", "\\d", "\\s*b"}, " b", 2, 0, 2},       // nothing between takes a space
        {{"ab", "a", "abc"}, "abc", 0, 0, 2},            // the finish between stays before "abc"
        {{"a(?=x)", "ab", "a"}, "ab", 1, 0, 2},          // the lookahead's own way is not a step
        {{"(a)c", "a", "(a)b"}, "ab", 1, 0, 1},          // "a" finishes before the later group's way
        {{"x|(a)c", "(a)b"}, "ab", 1, 0, 2},             // a group's store is shared, its way is not
        {{"a*b", "a*c", "a*"}, "aac", 1, 0, 3},           // loops merge with loops
        {{"(?:^ )?a", " ?b", "\\s?c"}, " c", 2, 0, 2},     // an anchored space is no step of the others
    };
    RegexMatchState state;
    for (probe const& p : probes) {
        std::string where;
        for (std::string const& pattern : p.patterns) where += pattern + " | ";
        RegexSetProgram const program = regex_testing::set_of(p.patterns);
        std::string const utf8 = p.text;
        std::u32string const text(utf8.begin(), utf8.end());
        answer const found = of_list(program, text, 0, state);
        EXPECT_EQ(found.index, p.index) << where;
        EXPECT_EQ(found.start, p.start) << where;
        EXPECT_EQ(found.end, p.end) << where;
    }
}

// The bounds hold: a list that would make states as a subset construction
// does keeps to them, and its automaton keeps its rules.
TEST(merge_shared_steps, a_list_that_would_determinise_a_loop_keeps_to_the_bounds) {
    RegexCompileCache cache;
    std::vector<std::string> const patterns = {"(?:a|b)*a(?:a|b){14}c", "(?:a|b)*b(?:a|b){14}c"};
    std::vector<regex_node const*> trees;
    for (std::string const& p : patterns) trees.push_back(parse_regex(substring(p), 0, -1, cache).root);
    regex_automaton a;
    a.states.emplace_back();
    std::vector<uint32_t> starts;
    for (size_t i = 0; i < trees.size(); ++i) {
        uint32_t start = 0;
        ASSERT_TRUE(build_expression(trees[i], static_cast<int32_t>(i + 1), a, &start));
        starts.push_back(start);
    }
    ASSERT_TRUE(remove_empty_moves(a));
    for (uint32_t start : starts)
        a.states[0].transitions.append(a.states[start].transitions.begin(), a.states[start].transitions.end());
    size_t const states = a.states.size();
    size_t transitions = 0;
    for (regex_state const& s : a.states) transitions += s.transitions.size();
    merge_shared_steps(a, 0, cache);
    EXPECT_GT(a.states.size(), states);
    EXPECT_LE(a.states.size(), 2 * states);
    size_t after = 0;
    for (regex_state const& s : a.states) after += s.transitions.size();
    EXPECT_LE(after, 2 * transitions);
    EXPECT_EQ(check_regex_automaton(a), "");
}

}  // namespace
