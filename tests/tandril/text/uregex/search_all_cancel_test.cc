// search_all stopped from another thread: it returns what it found so far,
// as a success.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tandril/text/uregex/uregex.h"

namespace {

TEST(search_all_cancel_threads, a_cancelled_search_returns_the_matches_found_so_far) {
    // Enough matches that the search is still running when it is stopped;
    // every match found before the stop is a real one, in order.
    std::u32string text;
    for (int i = 0; i < 400000; ++i) text += U"ab ";
    result<uregex> const expression = uregex::parse(std::u32string(U"a(b)"), 0);
    ASSERT_TRUE(expression.ok());
    std::atomic<bool> cancel{false};
    std::atomic<bool> started{false};
    result<std::vector<u32substring>> found = std::vector<u32substring>();
    std::thread searching([&] {
        started = true;
        found = uregex::search_all(expression.value(), text.data(), text.data() + text.size(), 0, cancel);
    });
    while (!started) std::this_thread::yield();
    cancel = true;
    searching.join();

    ASSERT_TRUE(found.ok());
    std::vector<u32substring> const& spans = found.value();
    EXPECT_LE(spans.size(), 400000u);
    for (size_t i = 0; i < spans.size(); ++i) {
        ASSERT_EQ(spans[i].begin - text.data(), static_cast<long>(3 * i));
        ASSERT_EQ(spans[i].str(), U"ab");
    }

    // A search that is not stopped finds them all.
    std::atomic<bool> const go{false};
    result<std::vector<u32substring>> all = uregex::search_all(expression.value(), text.data(), text.data() + text.size(), 0, go);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value().size(), 400000u);
}

}  // namespace
