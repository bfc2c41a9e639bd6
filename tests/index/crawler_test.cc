// The crawler's arithmetic that needs no job: the automatic worker count.

#include <gtest/gtest.h>

#include "index/crawler.h"

namespace {

TEST(crawler, the_automatic_worker_count_by_processors) {
    struct case_ {
        long processors;
        int workers;
    } const cases[] = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {7, 1},  {8, 2},   {9, 2},   {10, 4},
                       {11, 4}, {12, 5}, {16, 7}, {32, 15}, {34, 16}, {35, 16}, {128, 16}};
    for (case_ const& c : cases) EXPECT_EQ(crawler::automatic_worker_count(c.processors), c.workers) << c.processors;
}

}  // namespace
