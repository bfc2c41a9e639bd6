/*
 * Holds the less usual paths of the block allocator: opening and leaving chunks, blocks that do
 * not fit the current chunk, and the release of batched frees. A chunk is freed either when it is
 * left with no live blocks or by the free that releases its last one.
 */
#include "core/member_blocks.h"

namespace {

std::atomic<long> chunks_alive{0};

}  // namespace

member_chunks::member_chunks() : outer_(innermost_) { innermost_ = this; }

member_chunks::~member_chunks() {
    leave_chunk();
    // Restores the enclosing scope, so nested scopes must end in reverse order on the thread that
    // made them.
    innermost_ = outer_;
}

void member_chunks::start_chunk() {
    leave_chunk();
    char* const bytes = static_cast<char*>(::operator new(chunk_bytes));
    // The count sits at the start of the chunk's own memory, so deleting the chunk pointer frees
    // the blocks' space with it.
    chunk_ = new (bytes) chunk{};
    chunks_alive.fetch_add(1, std::memory_order_relaxed);
    next_ = bytes + rounded_to_words(sizeof(chunk));
    limit_ = bytes + chunk_bytes;
    handed_out_ = 0;
}

void member_chunks::leave_chunk() {
    if (!chunk_) return;
    if (chunk_->live.close(handed_out_)) free_chunk(chunk_);
    chunk_ = nullptr;
}

void* member_chunks::allocate_elsewhere(member_chunks* chunks, size_t total) {
    chunk* owner = nullptr;
    char* block;
    if (chunks && total <= largest_chunked_block) {
        // Whatever room the old chunk had left is given up, at most one largest block less a word.
        chunks->start_chunk();
        owner = chunks->chunk_;
        block = chunks->next_;
        chunks->next_ += total;
        ++chunks->handed_out_;
    } else {
        block = static_cast<char*>(::operator new(total));
    }
    std::memcpy(block, &owner, header_bytes);
    return block + header_bytes;
}

void member_chunks::free_chunk(chunk* owner) noexcept {
    chunks_alive.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete(owner);
}

void member_chunks::release_pending(chunk* next) noexcept {
    if (pending_.owner && pending_.owner->live.release(pending_.blocks)) free_chunk(pending_.owner);
    pending_.owner = next;
    // The one block is the free that caused the switch to next.
    pending_.blocks = next ? 1 : 0;
}

long member_chunks::live_chunks() { return chunks_alive.load(std::memory_order_relaxed); }
