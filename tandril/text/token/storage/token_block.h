#pragma once
// TokenBlock: a node of the token storage's block tree, holding up to 492 run
// pointers in text order with their counts, in one 4096-byte allocation.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "tandril/text/token/storage/layout_tracker.h"
#include "tandril/text/token/storage/text_counts.h"
#include "tandril/text/token/storage/token_block_pieces.h"
#include "tandril/text/token/storage/token_run.h"

class TokenStorage;
struct count_index_node;

inline constexpr uint32_t block_run_capacity = 492;
inline constexpr std::size_t token_block_bytes = 4096;
// The links and counts at a block's front fill one aligned pair of cache
// lines, which the hardware loads together.
inline constexpr std::align_val_t block_alignment{128};

enum token_block_colour : uint32_t { block_red = 0, block_black = 1 };

struct TokenBlock {
    // Neighbours in text order; null at the ends.
    TokenBlock* previous = nullptr;
    TokenBlock* next = nullptr;
    TokenBlock* parent = nullptr;
    TokenBlock* left = nullptr;
    TokenBlock* right = nullptr;
    uint32_t colour = block_red;
    uint32_t run_count = 0;
    // Counts of this block's runs.
    text_counts own;
    uint8_t layout_dirty = 0;
    uint8_t layout_dirty_below = 0;
    uint8_t layout_aggregates_dirty = 0;
    // The count index node whose slot holds this block.
    count_index_node* index_node = nullptr;
    TokenRun const* runs[block_run_capacity];
    // One per tracked layout, in layout-index order.
    std::vector<BlockLayoutRecord> layouts;
    TokenStorage* owner = nullptr;
    // Where the block's memory came from: null for the heap.
    token_block_piece* const piece;

    TokenBlock(TokenBlock const&) = delete;
    TokenBlock& operator=(TokenBlock const&) = delete;

    // A new block, from the thread's open token_block_pieces if any.
    static TokenBlock* make(TokenStorage* owner) {
        token_block_piece* piece;
        void* const memory = token_block_pieces::allocate(&piece);
        return ::new (memory) TokenBlock(owner, piece);
    }
    static void* operator new(std::size_t) = delete;
    static void operator delete(TokenBlock* block, std::destroying_delete_t) {
        token_block_piece* const piece = block->piece;
        block->~TokenBlock();
        token_block_pieces::free(block, piece);
    }

private:
    TokenBlock(TokenStorage* owner, token_block_piece* piece) : owner(owner), piece(piece) {}
};
static_assert(sizeof(TokenBlock) <= token_block_bytes);
// What a descent or a walk up the tree reads: the links, counts and flags.
static_assert(offsetof(TokenBlock, runs) <= 128);
