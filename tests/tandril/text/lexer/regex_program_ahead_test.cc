// A program compiled ahead on the task pool is compiled once: a set built
// after the pool finished takes it, one built before the pool began
// compiles its own and the pool then leaves the list alone, and one built
// while the pool compiles waits and takes the pool's.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/task_pool.h"
#include "tandril/text/lexer/pattern_regex_set.h"
#include "tests/core/core_environment.h"

namespace {

testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

// Own-engine patterns and one only Oniguruma takes; `n` makes each list
// its own.
regex_list list_of(int n) {
    regex_list list;
    for (std::string const text : {"a+", "(b)c?", "[x-z]{2}", "(?>p)q"})
        list.push_back({text + std::to_string(n), 0, -1});
    return list;
}

// A deferred set of the list, its program to be taken from `ahead`.
void defer(PatternRegexSet* set, regex_list const& list, regex_program_cache* cache, SP<regex_program_ahead> ahead) {
    *set = PatternRegexSet{};
    set->deferred_list = list;
    set->deferred_cache = cache;
    set->ahead = std::move(ahead);
}

size_t programs_held(regex_program_cache const& cache) {
    size_t count = 0;
    for (auto const& [key, programs] : cache.programs) count += programs.size();
    return count;
}

// The set runs the list: Oniguruma's pattern matches first, before the
// own engine's.
void expect_searches_its_list(PatternRegexSet* set, int n) {
    lexer_scratch scratch;
    std::u32string line = U"..pq";
    for (char c : std::to_string(n) + " zz" + std::to_string(n)) line += static_cast<char32_t>(c);
    pattern_match match;
    ASSERT_TRUE(search_patterns(set, &scratch, 1, line.data(), line.data() + line.size(), line.data(),
                                line.data() + line.size(), {}, false, &match)
                    .ok());
    EXPECT_EQ(match.pattern, 3);
    EXPECT_EQ(match.start, line.data() + 2);
}

TEST(regex_program_ahead, a_set_built_after_the_compile_takes_the_program) {
    regex_program_cache cache;
    SP<regex_program_ahead> ahead(new regex_program_ahead(list_of(0)));
    ahead->run();
    PatternRegexSet set;
    defer(&set, list_of(0), &cache, ahead);
    build_deferred_regex_set(&set);
    ASSERT_TRUE(set.built);
    ASSERT_TRUE(set.program);
    EXPECT_EQ(set.program->list, list_of(0));
    // Taken, not compiled again beside it.
    EXPECT_FALSE(ahead->take());
    EXPECT_EQ(programs_held(cache), 1u);
    expect_searches_its_list(&set, 0);
}

TEST(regex_program_ahead, a_set_built_before_the_compile_began_makes_its_own_and_the_pool_none) {
    regex_program_cache cache;
    SP<regex_program_ahead> ahead(new regex_program_ahead(list_of(1)));
    PatternRegexSet set;
    defer(&set, list_of(1), &cache, ahead);
    build_deferred_regex_set(&set);
    ASSERT_TRUE(set.program);
    EXPECT_EQ(set.program->list, list_of(1));
    // The pool's turn comes after: it compiles nothing.
    ahead->run();
    EXPECT_FALSE(ahead->take());
    expect_searches_its_list(&set, 1);
}

// Sets built while the pool's threads compile their programs: whichever
// comes first, each list is compiled once, by the pool or by the builder,
// and the set runs it.
TEST(regex_program_ahead_threads, sets_built_while_the_pool_compiles_take_or_make_one_program_each) {
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool());
    }
    task_pool* const pool = regex_program_ahead_pool();
    ASSERT_TRUE(pool);
    constexpr int rounds = 60;
    regex_program_cache cache;
    std::vector<SP<regex_program_ahead>> aheads;
    std::vector<PatternRegexSet> sets(rounds);
    for (int n = 0; n < rounds; ++n) aheads.push_back(start_regex_program_ahead(pool, list_of(n)));
    for (int n = 0; n < rounds; ++n) {
        ASSERT_TRUE(aheads[static_cast<size_t>(n)]);
        // Every other set waits a little longer, so that some are built
        // before their compile begins and some while it runs.
        if (n % 2) std::this_thread::yield();
        defer(&sets[static_cast<size_t>(n)], list_of(n), &cache, aheads[static_cast<size_t>(n)]);
        build_deferred_regex_set(&sets[static_cast<size_t>(n)]);
    }
    // Each task ends once its compile ran or was skipped.
    for (SP<regex_program_ahead> const& ahead : aheads)
        while (ahead->reference_count() > 1) std::this_thread::yield();
    for (int n = 0; n < rounds; ++n) {
        SCOPED_TRACE(n);
        PatternRegexSet& set = sets[static_cast<size_t>(n)];
        ASSERT_TRUE(set.program);
        EXPECT_EQ(set.program->list, list_of(n));
        EXPECT_FALSE(aheads[static_cast<size_t>(n)]->take());
        expect_searches_its_list(&set, n);
    }
    EXPECT_EQ(programs_held(cache), static_cast<size_t>(rounds));
}

}  // namespace
