// The backlog against a plain string as the oracle: chunks of random sizes
// added and slices of random sizes taken, interleaved, give back every byte
// in order, no slice longer than asked, and the size the oracle holds.

#include "app/build/output_backlog.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(output_backlog, interleaved_adds_and_takes_match_a_string) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        output_backlog backlog;
        std::string oracle;
        char next = 'a';
        for (int step = 0; step < 400; ++step) {
            if (random() % 2) {
                // Empty chunks too: a read that returned nothing.
                std::string chunk(random() % 300, ' ');
                for (char& c : chunk) c = next = char('a' + (next - 'a' + 1) % 26);
                oracle += chunk;
                backlog.add(std::move(chunk));
            } else {
                size_t const most = random() % 500;
                std::string const slice = backlog.take(most);
                EXPECT_EQ(slice, oracle.substr(0, most)) << "seed " << seed << " step " << step;
                oracle.erase(0, slice.size());
            }
            ASSERT_EQ(backlog.size(), oracle.size()) << "seed " << seed << " step " << step;
            EXPECT_EQ(backlog.empty(), oracle.empty());
        }
        EXPECT_EQ(backlog.take(oracle.size() + 1), oracle);
        EXPECT_TRUE(backlog.empty());
        EXPECT_EQ(backlog.take(10), "");
    }
}

}  // namespace
