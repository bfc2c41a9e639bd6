// Deferring many regex sets at once: what the sets and the syntax's cache
// hold afterwards, and the error of the first set holding a regex neither
// engine takes, are what deferring each set in order gives, worked out here
// from the two engines directly.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/task_pool.h"
#include "tandril/text/lexer/onig_syntax_check.h"
#include "tandril/text/lexer/pattern_regex_set.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"
#include "tests/core/core_environment.h"
#include "tests/support/log_lines.h"

namespace {

testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

// Regexes both engines take, two the load's check does not vouch for (one
// of them only the own engine takes), ones only Oniguruma takes (atomic
// groups and possessive repeats go to it; the last two of them the check
// leaves to the library), and ones neither takes.
char const* const texts[] = {
    "a",         "b+",   "(c)(d)?", "\\w+x",     "x|y",      "[a-z]{2}", "\\Gq", "(?i)case",   "\\cA", "a(?=b)*", "(?>ab|a)c",
    "a++b",      "x*+y", "(?>p)q",  "(?<=a+)b", "(a)\\g<1>", "(",        "a)",   "[z-a]", "(?<!(a)+)c",
};

bool own_parses(regex_list_entry const& entry) {
    RegexCompileCache cache;
    int32_t const flags = static_cast<int32_t>(entry.flag) | REGEX_REFUSE_ATOMIC;
    return parse_regex(substring(entry.text), flags, entry.capture_limit, cache).root != nullptr;
}

uint32_t onig_flags(regex_list_entry const& entry) { return entry.flag ? onig_refuse_empty : 0; }

bool onig_takes(regex_list_entry const& entry) { return compile_onig_regex(substring(entry.text), onig_flags(entry)).ok(); }

// Compiled at load: what the own engine refuses and the check leaves to
// the library.
bool compiled_at_load(regex_list_entry const& entry) {
    return !own_parses(entry) && !onig_certainly_compiles(substring(entry.text));
}

// Lists of random entries; `refusals` in 1,000 draw from the regexes
// neither engine takes.
std::vector<regex_list> random_lists(std::mt19937& random, int refusals) {
    std::vector<regex_list> lists(random() % 40 + 1);
    size_t const count = std::size(texts);
    for (regex_list& list : lists) {
        for (size_t n = random() % 9; n > 0; --n) {
            regex_list_entry entry;
            bool const refused = static_cast<int>(random() % 1000) < refusals;
            entry.text = texts[refused ? count - 1 - random() % 4 : random() % (count - 4)];
            entry.flag = random() % 2;
            entry.capture_limit = static_cast<int32_t>(random() % 4) - 1;
            list.push_back(entry);
        }
    }
    return lists;
}

// What deferring each list in order leaves: the index of the set that
// fails (the list count when none does) and its error.
struct serial_outcome {
    size_t failing = 0;
    std::string error;
};

serial_outcome serial_outcome_of(std::vector<regex_list> const& lists) {
    for (size_t s = 0; s < lists.size(); ++s)
        for (regex_list_entry const& entry : lists[s])
            if (!own_parses(entry) && !onig_takes(entry)) {
                regex_program_cache cache;
                PatternRegexSet set;
                result<bool> const built = build_regex_set(&set, lists[s], false, &cache);
                return {s, built.ok() ? std::string("built") : built.error().message};
            }
    return {lists.size(), ""};
}

regex_list untouched() { return {regex_list_entry{"untouched", 0, -1}}; }

// Runs defer_regex_sets on fresh sets and checks them against the serial
// outcome; the compiles it asked of Oniguruma go to *compiles.
void check_round(std::vector<regex_list> const& lists, uint64_t* compiles, bool* failed) {
    serial_outcome const expected = serial_outcome_of(lists);
    regex_program_cache cache;
    std::vector<std::unique_ptr<PatternRegexSet>> sets;
    std::vector<deferred_regex_set> requests;
    for (regex_list const& list : lists) {
        sets.push_back(std::make_unique<PatternRegexSet>());
        sets.back()->deferred_list = untouched();
        requests.push_back({sets.back().get(), list});
    }
    uint64_t const before = onig_regex_compile_count();
    result<bool> const deferred = defer_regex_sets(std::move(requests), &cache);
    *compiles = onig_regex_compile_count() - before;
    *failed = expected.failing < lists.size();
    if (*failed) {
        ASSERT_FALSE(deferred.ok());
        EXPECT_EQ(deferred.error().message, expected.error);
    } else {
        EXPECT_TRUE(deferred.ok());
    }
    for (size_t s = 0; s < lists.size(); ++s) {
        PatternRegexSet const& set = *sets[s];
        if (s < expected.failing) {
            EXPECT_FALSE(set.built) << s;
            EXPECT_EQ(set.deferred_cache, &cache) << s;
            EXPECT_EQ(set.deferred_list, lists[s]) << s;
            // A regex only Oniguruma takes is compiled at load unless the
            // check vouched for it (then only a failing set, built, may
            // compile it).
            for (regex_list_entry const& entry : lists[s]) {
                if (own_parses(entry)) continue;
                bool const held = cache.onig_regexes.holds(entry.text, onig_flags(entry));
                if (compiled_at_load(entry)) {
                    EXPECT_TRUE(held) << entry.text;
                } else if (!*failed) {
                    EXPECT_FALSE(held) << entry.text;
                }
            }
        } else if (s == expected.failing) {
            EXPECT_TRUE(set.built) << s;
            EXPECT_EQ(set.deferred_cache, nullptr) << s;
        } else {
            EXPECT_EQ(set.deferred_list, untouched()) << s;
        }
    }
    // The first search builds the set: the own engine runs what it parsed,
    // Oniguruma the rest, the vouched regexes compiled now.
    for (size_t s = 0; s < expected.failing; ++s) {
        build_deferred_regex_set(sets[s].get());
        PatternRegexSet const& set = *sets[s];
        EXPECT_TRUE(set.built) << s;
        for (size_t i = 0; i < lists[s].size(); ++i) {
            regex_list_entry const& entry = lists[s][i];
            bool const own = set.program && set.program->program.expression_registers.at(i) != regex_expression_unavailable;
            EXPECT_EQ(own, own_parses(entry)) << entry.text;
            if (own) continue;
            EXPECT_TRUE(cache.onig_regexes.holds(entry.text, onig_flags(entry))) << entry.text;
            EXPECT_NE(set.onig_entries.at(i).regex.holder, nullptr) << entry.text;
        }
    }
}

// The distinct texts and flags compiled at load in the lists.
size_t compiled_pairs(std::vector<regex_list> const& lists) {
    std::set<std::pair<std::string, uint32_t>> pairs;
    for (regex_list const& list : lists)
        for (regex_list_entry const& entry : list)
            if (compiled_at_load(entry)) pairs.insert({entry.text, onig_flags(entry)});
    return pairs.size();
}

// 300 rounds of random lists, with the task pool running or not.
void check_rounds() {
    // The texts must hold every kind, or the rounds test less than they say.
    size_t vouched = 0, own_unvouched = 0, only_onig = 0, neither = 0;
    for (char const* text : texts) {
        regex_list_entry const entry{text, 0, -1};
        vouched += !own_parses(entry) && !compiled_at_load(entry);
        own_unvouched += own_parses(entry) && !onig_certainly_compiles(substring(entry.text));
        only_onig += compiled_at_load(entry) && onig_takes(entry);
        neither += !own_parses(entry) && !onig_takes(entry);
    }
    ASSERT_GE(vouched, 2u);
    ASSERT_GE(own_unvouched, 2u);
    ASSERT_GE(only_onig, 2u);
    ASSERT_GE(neither, 2u);
    std::mt19937 random(89);
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<regex_list> const lists = random_lists(random, round % 3 == 0 ? 0 : 15);
        uint64_t compiles = 0;
        bool failed = false;
        check_round(lists, &compiles, &failed);
        if (testing::Test::HasFatalFailure()) return;
        failures += failed;
        // Each text and flag the own engine refuses and the check leaves to
        // the library compiles once.
        if (!failed) {
            EXPECT_EQ(compiles, compiled_pairs(lists)) << round;
        }
    }
    // Both outcomes were seen, failures at many places among them.
    EXPECT_GT(failures, 10);
    EXPECT_LT(failures, 300 - 50);
}

TEST(defer_regex_sets, all_at_once_defers_as_each_set_in_order_would) { check_rounds(); }

// Should the library refuse a regex the load's check vouched for, its
// first search logs it once, in whichever set meets it first, and it never
// matches; the other patterns of its sets match as usual.
TEST(defer_regex_sets, a_vouched_regex_the_library_refuses_never_matches) {
    test_support::log_lines log;
    regex_program_cache cache;
    std::string const refused = "(?>x";
    ASSERT_FALSE(onig_takes({refused, 0, -1}));
    PatternRegexSet first, second;
    first.deferred_list = {{"q", 0, -1}, {refused, 0, -1}, {"z", 0, -1}};
    second.deferred_list = {{refused, 0, -1}, {"y", 0, -1}};
    first.deferred_cache = second.deferred_cache = &cache;
    std::u32string const text = U"xzq y";
    char32_t const* const begin = text.data();
    char32_t const* const end = begin + text.size();
    lexer_scratch scratch;
    for (int pass = 0; pass < 2; ++pass) {
        pattern_match match;
        ASSERT_TRUE(search_patterns(&first, &scratch, 1, begin, end, begin, end, {}, true, &match).ok());
        EXPECT_EQ(match.pattern, 2);
        EXPECT_EQ(match.start, begin + 1);
        ASSERT_TRUE(search_patterns(&second, &scratch, 1, begin, end, begin, end, {}, true, &match).ok());
        EXPECT_EQ(match.pattern, 1);
        EXPECT_EQ(match.start, begin + 4);
    }
    EXPECT_EQ(log.containing("error in regex").size(), 1u);
    EXPECT_EQ(log.containing(refused).size(), 1u);
}

// A pattern Oniguruma runs, tried at a few starts before the own engine's
// match, is tried with its regex as it is on the first lines: its form for
// single attempts is compiled only once it has been tried often, and the
// matches are the same before and after.
TEST(few_starts_search, compiles_the_single_attempt_form_only_for_a_pattern_tried_often) {
    regex_program_cache cache;
    PatternRegexSet set;
    ASSERT_TRUE(build_regex_set(&set, {{"(?>a)(z)", 0, -1}, {"b", 0, -1}}, false, &cache).ok());
    ASSERT_FALSE(set.all_own);
    lexer_scratch scratch;
    std::u32string const line = U"..az..b";
    auto search = [&](uint32_t generation, char32_t const* from) {
        pattern_match match;
        EXPECT_TRUE(search_patterns(&set, &scratch, generation, from, line.data() + line.size(), line.data(),
                                    line.data() + line.size(), {}, false, &match)
                        .ok());
        return match;
    };
    uint64_t const before = onig_regex_compile_count();
    uint32_t generation = 1;
    // The own engine's "b" leaves only the starts up to it: each search
    // tries the other pattern there, one start at a time.
    for (int round = 0; round < 3; ++round) {
        pattern_match const match = search(++generation, line.data() + 3);
        EXPECT_EQ(match.pattern, 1);
        EXPECT_EQ(match.start, line.data() + 6);
    }
    EXPECT_EQ(onig_regex_compile_count(), before);
    for (int round = 0; round < 200; ++round) {
        pattern_match const match = search(++generation, round % 2 ? line.data() + 3 : line.data());
        ASSERT_EQ(match.pattern, round % 2 ? 1 : 0);
        if (round % 2 == 0) {
            EXPECT_EQ(match.start, line.data() + 2);
            ASSERT_EQ(match.captures.size(), 1u);
            EXPECT_EQ(match.captures[0].start, line.data() + 3);
        }
    }
    EXPECT_EQ(onig_regex_compile_count(), before + 1);
}

// The regexes are checked on the pool's threads when it runs, as at a load.
TEST(defer_regex_sets_threads, checking_on_the_task_pool_defers_as_each_set_in_order_would) {
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool());
    }
    check_rounds();
}

}  // namespace
