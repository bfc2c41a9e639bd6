// The block tree on its own: random insertions and deletions of blocks with
// random counts keep the red-black rules, the chain and the lazy sums.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using token_storage_check::check_tree;

// Sets a block's own counts as a change of runs does.
void set_counts(TokenBlock* b, int64_t characters) {
    b->own.characters = characters;
    b->own.utf8 = 2 * characters;
    b->own.utf16 = characters + 1;
    b->own.line_breaks = static_cast<int32_t>(characters % 5);
    b->totals_dirty = 1;
    token_block_tree::mark_totals_dirty(b->parent);
}

TEST(token_block_tree, random_insertions_and_deletions_keep_the_rules) {
    for (uint64_t seed : {7u, 8u}) {
        std::mt19937_64 rng(seed);
        auto random = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng); };
        token_block_tree tree(nullptr);
        std::vector<TokenBlock*> blocks = {tree.first};
        // Grow to about 3000 blocks, shrink to a few, grow again: every
        // fix-up case of both operations comes up many times.
        for (int step = 0; step < 9000; ++step) {
            bool grow = (step / 3000) % 2 == 0 ? random(0, 9) < 8 : random(0, 9) < 2;
            if (grow || blocks.size() == 1) {
                std::size_t at = random(0, blocks.size() - 1);
                TokenBlock* added = tree.insert_after(blocks[at]);
                blocks.insert(blocks.begin() + at + 1, added);
                set_counts(added, random(0, 1000));
            } else {
                std::size_t at = random(0, blocks.size() - 1);
                tree.hint = blocks[(at + 1) % blocks.size()];
                tree.erase(blocks[at]);
                blocks.erase(blocks.begin() + at);
            }
            if (random(0, 3) == 0) set_counts(blocks[random(0, blocks.size() - 1)], random(0, 1000));
            if (step % 7 == 0 || blocks.size() < 50) {
                ASSERT_EQ(check_tree(tree), "") << "seed " << seed << " step " << step;
                std::vector<TokenBlock*> chain;
                for (TokenBlock* b = tree.first; b; b = b->next) chain.push_back(b);
                ASSERT_EQ(chain, blocks);
                int64_t offset = 0;
                for (TokenBlock* b : blocks) {
                    ASSERT_EQ(tree.text_node_offset(b), offset);
                    offset += b->own.characters;
                }
                ASSERT_EQ(tree.totals().characters, offset);
            }
        }
    }
}

}  // namespace
