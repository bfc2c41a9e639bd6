/*
 * Carves block memory from mapped pieces of 64 blocks while a token_block_pieces lives on the
 * thread, and takes it from the heap otherwise. The innermost object hands out a piece's blocks in
 * address order, then leaves the piece. A left piece is unmapped by the leaving itself or by the
 * free of its last live block, whichever comes later.
 */
#include "tandril/text/token/storage/token_block_pieces.h"

#include <sys/mman.h>

#include <new>

#include "core/live_block_count.h"

#include "tandril/text/token/storage/token_block.h"

struct token_block_piece {
    live_block_count live;
    char* base;
};

namespace {

thread_local token_block_pieces* innermost = nullptr;

std::atomic<long> pieces_alive{0};

constexpr std::size_t piece_bytes = token_block_pieces::piece_blocks * token_block_bytes;

static_assert(piece_bytes % (token_block_pieces::resident_step * token_block_bytes) == 0);
// A mapping starts on a page boundary, so blocks at multiples of 4096 bytes from it are
// 128-aligned too.
static_assert(token_block_bytes % static_cast<std::size_t>(block_alignment) == 0);

void unmap(token_block_piece* piece) {
    ::munmap(piece->base, piece_bytes);
    delete piece;
    pieces_alive.fetch_sub(1, std::memory_order_relaxed);
}

// Makes the pages resident in one call; where the kernel cannot, each page
// is faulted in on its first touch as from the heap.
void make_resident(char* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    ::madvise(begin, bytes, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace

token_block_pieces::token_block_pieces() : outer_(innermost) { innermost = this; }

// Nested objects must end in reverse order of creation, on their own thread, or innermost would be
// wrong.
token_block_pieces::~token_block_pieces() {
    leave_piece();
    innermost = outer_;
}

void token_block_pieces::start_piece() {
    leave_piece();
    void* const base = ::mmap(nullptr, piece_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    try {
        piece_ = new token_block_piece{{}, static_cast<char*>(base)};
    } catch (std::bad_alloc const&) {
        ::munmap(base, piece_bytes);
        throw;
    }
    pieces_alive.fetch_add(1, std::memory_order_relaxed);
    handed_out_ = 0;
}

void token_block_pieces::leave_piece() {
    if (!piece_) return;
    // True when every block handed out is already freed: no later free would come to unmap the
    // piece.
    if (piece_->live.close(handed_out_)) unmap(piece_);
    piece_ = nullptr;
}

void* token_block_pieces::allocate(token_block_piece** piece) {
    token_block_pieces* const pieces = innermost;
    if (!pieces) {
        *piece = nullptr;
        return ::operator new(token_block_bytes, block_alignment);
    }
    if (!pieces->piece_ || pieces->handed_out_ == piece_blocks) pieces->start_piece();
    char* const block = pieces->piece_->base + pieces->handed_out_ * token_block_bytes;
    // Before blocks 0, 16, 32 and 48, the 65536 bytes starting there are populated together.
    if (pieces->handed_out_ % resident_step == 0) make_resident(block, resident_step * token_block_bytes);
    ++pieces->handed_out_;
    *piece = pieces->piece_;
    return block;
}

void token_block_pieces::free(void* block, token_block_piece* piece) noexcept {
    if (!piece) return ::operator delete(block, block_alignment);
    if (piece->live.release()) unmap(piece);
}

long token_block_pieces::live_pieces() { return pieces_alive.load(std::memory_order_relaxed); }
