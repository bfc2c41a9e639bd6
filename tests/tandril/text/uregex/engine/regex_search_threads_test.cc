// One compiled program searched from eight threads at once, each with a
// state of its own, gives every thread the answers one thread alone gets.

#include <gtest/gtest.h>

#include <thread>

#include "tests/tandril/text/uregex/engine/machine_runs.h"

namespace {

// One search's result as offsets into its text, so runs compare by value; index is what
// regex_set_search returned, and start and end stay -1 when it is negative.
struct answer {
    int32_t index;
    long start, end;
    std::vector<long> captures;
    bool operator==(answer const&) const = default;
};

std::vector<answer> search_everywhere(RegexSetProgram const& program, std::vector<std::u32string> const& texts,
                                      RegexMatchState& state) {
    std::vector<answer> out;
    for (std::u32string const& t : texts) {
        // The last start, from == t.size(), searches an empty range, where (\w*) can still match.
        for (size_t from = 0; from <= t.size(); ++from) {
            regex_span<char32_t> bounds;
            std::vector<regex_span<char32_t>> captures;
            answer a{regex_set_search(program, t.data() + from, t.data() + t.size(), t.data(), t.data() + t.size(),
                                      0, &bounds, &captures, state, {0}),
                     -1, -1, {}};
            if (a.index >= 0) {
                a.start = bounds.start - t.data();
                a.end = bounds.end - t.data();
                // A capture with a null start has no offset and is recorded as -1.
                for (regex_span<char32_t> const& c : captures) a.captures.push_back(c.start ? c.start - t.data() : -1);
            }
            out.push_back(std::move(a));
        }
    }
    return out;
}

TEST(regex_search_threads, one_program_from_eight_threads) {
    RegexSetProgram const program = regex_testing::set_of(
        {"(\\w*)", "(\\d+)(?:\\.(\\d+))?", "\"((?:[^\"\\\\]|\\\\.)*)\"", "(?i)\\b(if|else)\\b(?=\\s)", "#(?!!)(.*)$"});
    std::vector<std::u32string> texts;
    for (int i = 0; i < 40; ++i) {
        // The number has i % 7 nines: i = 0 gives "x == .5" and ends in two non-ASCII characters,
        // i = 1 gives "x == 9.5" and a newline.
        texts.push_back(U"if x == " + std::u32string(static_cast<size_t>(i % 7), U'9') + U".5 else \"a\\\"b\" # c" +
                        (i % 3 ? U"\n" : U"\u00e9\U0001F600"));
    }
    RegexMatchState alone;
    std::vector<answer> const expected = search_everywhere(program, texts, alone);
    // Sized before any thread starts, so each thread writes its own element without a lock and
    // nothing reallocates.
    std::vector<std::vector<answer>> got(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < got.size(); ++t) {
        // t is copied because the loop goes on changing it; the rest is shared by reference.
        threads.emplace_back([&, t] {
            RegexMatchState state;
            // Later rounds search with a state already used, and got keeps the last round's
            // answers.
            for (int round = 0; round < 3; ++round) got[t] = search_everywhere(program, texts, state);
        });
    }
    // Joining comes before got is read.
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < got.size(); ++t) EXPECT_TRUE(got[t] == expected) << "thread " << t;
}

}  // namespace
