#pragma once
// Where the blocks of a large load come from. A load fills tens of thousands
// of fresh blocks one after another, and the reader stopped on the first
// touch of each one's page; while a token_block_pieces lives, blocks made on
// its thread come from pieces of address space whose pages are made resident
// several at a time, in one call each.
//
// Each block names its piece (null for a block from the heap) and each piece
// counts its live blocks, so a block may be freed on any thread and outlive
// the load; a piece goes with its last block. Pages never handed out are
// never made resident.

#include <atomic>
#include <cstddef>
#include <cstdint>

struct token_block_piece;

class token_block_pieces {
public:
    // Blocks a piece holds, and how many of them are made resident at once.
    static constexpr std::size_t piece_blocks = 64;
    static constexpr std::size_t resident_step = 16;

    token_block_pieces();
    ~token_block_pieces();
    token_block_pieces(token_block_pieces const&) = delete;
    token_block_pieces& operator=(token_block_pieces const&) = delete;

    // Memory for one block, from the innermost token_block_pieces of this
    // thread when there is one (with `*piece` naming its piece), else from
    // the heap (with `*piece` null).
    static void* allocate(token_block_piece** piece);
    static void free(void* block, token_block_piece* piece) noexcept;

    // The pieces holding live blocks, a check for tests.
    static long live_pieces();

private:
    void start_piece();
    void leave_piece();

    token_block_pieces* outer_;
    token_block_piece* piece_ = nullptr;
    std::size_t handed_out_ = 0;
};
