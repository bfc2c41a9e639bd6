// The block tree on its own: random insertions and deletions of blocks with
// random counts keep the red-black rules, the chain, the lazy sums and the
// count index, whose descents are compared with a walk along the chain.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using token_storage_check::check_tree;

// Sets a block's own counts as a change of runs does.
void set_counts(token_block_tree& tree, TokenBlock* b, int64_t characters) {
    b->own.characters = characters;
    b->own.utf8 = 2 * characters;
    b->own.utf16 = characters + 1;
    b->own.line_breaks = static_cast<int32_t>(characters % 5);
    b->own.misspellings = static_cast<int32_t>(characters % 3);
    tree.own_counts_changed(b);
}

int64_t column_of(text_counts const& c, count_column column) {
    int64_t const values[] = {c.characters, c.utf8, c.utf16, c.line_breaks, c.misspellings};
    return values[column];
}

// The first block whose counts reach past `target`, walking the chain, or
// the last block.
block_count_index::place walk_to(token_block_tree const& tree, int64_t target, count_column column) {
    text_counts before;
    TokenBlock* b = tree.first;
    for (; b->next; b = b->next) {
        if (target < column_of(before, column) + column_of(b->own, column)) break;
        before += b->own;
    }
    return {b, before};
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
                bool const before = random(0, 4) == 0;
                TokenBlock* added = before ? tree.insert_before(blocks[at]) : tree.insert_after(blocks[at]);
                blocks.insert(blocks.begin() + at + (before ? 0 : 1), added);
                set_counts(tree, added, random(0, 1000));
            } else {
                std::size_t at = random(0, blocks.size() - 1);
                tree.hint = blocks[(at + 1) % blocks.size()];
                tree.erase(blocks[at]);
                blocks.erase(blocks.begin() + at);
            }
            if (random(0, 3) == 0) set_counts(tree, blocks[random(0, blocks.size() - 1)], random(0, 1000));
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
                text_counts const total = tree.totals();
                ASSERT_EQ(total.characters, offset);
                for (count_column column : {column_characters, column_utf8, column_utf16, column_line_breaks,
                                            column_misspellings}) {
                    int64_t const units = column_of(total, column);
                    for (int k = 0; k < 8 && units > 0; ++k) {
                        int64_t const target = k == 0 ? units - 1 : random(0, units - 1);
                        block_count_index::place const found = tree.index.descend(target, column);
                        block_count_index::place const expected = walk_to(tree, target, column);
                        ASSERT_EQ(found.block, expected.block) << "column " << column << " target " << target;
                        ASSERT_EQ(found.before, expected.before) << "column " << column << " target " << target;
                        block_count_index::column_place const narrow = tree.index.find_block(target, column);
                        ASSERT_EQ(narrow.block, expected.block) << "column " << column << " target " << target;
                        ASSERT_EQ(narrow.characters_before, expected.before.characters) << "column " << column;
                        ASSERT_EQ(narrow.units_before, column_of(expected.before, column)) << "column " << column;
                    }
                }
            }
        }
    }
}

}  // namespace
