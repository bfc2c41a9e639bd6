// Blocks taken from pieces: each keeps its own memory, outlives the scope
// that made it, may be freed on another thread, and its piece goes with the
// last of its blocks; a storage built from pieces and edited keeps the text
// of its twin on the heap and leaves no piece behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "tandril/text/token/storage/token_block_pieces.h"
#include "tests/tandril/text/token/storage/run_fields.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

using token_storage_check::check;
using token_storage_check::text_of;

// Fills the whole block with values of its own.
void mark(TokenBlock* block, uintptr_t value) {
    block->run_count = static_cast<uint32_t>(value);
    block->own.characters = static_cast<int64_t>(value);
    for (TokenRun const*& run : block->runs) run = reinterpret_cast<TokenRun const*>(value);
}

bool marked(TokenBlock const* block, uintptr_t value) {
    return block->run_count == value && block->own.characters == static_cast<int64_t>(value) &&
           std::all_of(std::begin(block->runs), std::end(block->runs),
                       [&](TokenRun const* run) { return run == reinterpret_cast<TokenRun const*>(value); });
}

TEST(token_block_pieces_Threads, blocks_stay_apart_and_each_piece_goes_with_its_last_block) {
    long const before = token_block_pieces::live_pieces();
    std::size_t const pieces = 4;
    std::vector<TokenBlock*> blocks;
    {
        token_block_pieces scope;
        for (std::size_t i = 0; i < (pieces - 1) * token_block_pieces::piece_blocks + 5; ++i) {
            blocks.push_back(TokenBlock::make(nullptr));
            mark(blocks.back(), i + 1);
        }
        // Freed while its piece still hands out blocks.
        delete blocks.back();
        blocks.pop_back();
    }
    EXPECT_EQ(token_block_pieces::live_pieces() - before, static_cast<long>(pieces));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_NE(blocks[i]->piece, nullptr);
        EXPECT_TRUE(marked(blocks[i], i + 1)) << "block " << i;
    }

    // All but the first block, in a random order, half on another thread.
    std::vector<TokenBlock*> freed(blocks.begin() + 1, blocks.end());
    std::shuffle(freed.begin(), freed.end(), std::mt19937(5));
    std::size_t const half = freed.size() / 2;
    std::thread other([&] {
        for (std::size_t i = 0; i < half; ++i) delete freed[i];
    });
    for (std::size_t i = half; i < freed.size(); ++i) delete freed[i];
    other.join();
    EXPECT_EQ(token_block_pieces::live_pieces() - before, 1);
    EXPECT_TRUE(marked(blocks[0], 1));
    delete blocks[0];
    EXPECT_EQ(token_block_pieces::live_pieces(), before);

    // Without a scope, from the heap.
    TokenBlock* const heap = TokenBlock::make(nullptr);
    EXPECT_EQ(heap->piece, nullptr);
    mark(heap, 7);
    EXPECT_TRUE(marked(heap, 7));
    delete heap;
}

class token_block_pieces_storage : public token_storage_check::storage_test {};

TEST_F(token_block_pieces_storage, edits_keep_the_text_of_a_twin_on_the_heap_and_leave_no_piece) {
    long const before = token_block_pieces::live_pieces();
    std::u32string text;
    for (int i = 0; i < 60000; ++i) text += i % 7 == 0 ? U"\n" : U"word(i) + " + std::u32string(i % 5, U' ');
    lexer_scratch scratch;
    auto heap = std::make_unique<TokenStorage>(syntax);
    heap->insert(0, u32substring(text.data(), text.data() + text.size()), &scratch);
    auto pieced = std::make_unique<TokenStorage>(syntax);
    {
        token_block_pieces scope;
        pieced->insert(0, u32substring(text.data(), text.data() + text.size()), &scratch);
    }
    ASSERT_GT(token_block_pieces::live_pieces(), before);
    std::mt19937_64 rng(11);
    auto random = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng); };
    // Large erases free whole runs of blocks, inserts split them, small
    // ones merge them.
    for (int step = 0; step < 300 && heap->size() > 0; ++step) {
        int64_t const at = random(0, heap->size() - 1);
        if (random(0, 2) == 0) {
            std::u32string const added(static_cast<std::size_t>(random(1, 3000)), U'a' + step % 26);
            for (TokenStorage* s : {heap.get(), pieced.get()})
                s->insert(at, u32substring(added.data(), added.data() + added.size()), &scratch);
        } else {
            SelectionRegion const region(at, std::min(heap->size(), at + random(1, step % 10 == 0 ? 200000 : 500)));
            for (TokenStorage* s : {heap.get(), pieced.get()}) s->erase(region, &scratch);
        }
        ASSERT_EQ(check(*pieced), "") << "step " << step;
    }
    EXPECT_EQ(text_of(*pieced), text_of(*heap));
    EXPECT_TRUE(runs_of(*pieced) == runs_of(*heap));
    pieced.reset();
    EXPECT_EQ(token_block_pieces::live_pieces(), before);
}

}  // namespace
