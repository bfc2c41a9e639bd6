#include "core/member_blocks.h"

#include <cstring>

#include "core/live_block_count.h"

namespace {

thread_local member_chunks* innermost = nullptr;

std::atomic<long> chunks_alive{0};

constexpr size_t header_bytes = sizeof(void*);

constexpr size_t rounded_to_words(size_t bytes) { return (bytes + header_bytes - 1) & ~(header_bytes - 1); }

}  // namespace

struct member_chunks::chunk {
    live_block_count live;
};

namespace {

constexpr size_t chunk_data_offset = rounded_to_words(sizeof(live_block_count));

}  // namespace

member_chunks::member_chunks() : outer_(innermost) { innermost = this; }

member_chunks::~member_chunks() {
    leave_chunk();
    innermost = outer_;
}

void member_chunks::start_chunk() {
    leave_chunk();
    char* const bytes = static_cast<char*>(::operator new(chunk_bytes));
    chunk_ = new (bytes) chunk{};
    chunks_alive.fetch_add(1, std::memory_order_relaxed);
    next_ = bytes + chunk_data_offset;
    limit_ = bytes + chunk_bytes;
    handed_out_ = 0;
}

void member_chunks::leave_chunk() {
    if (!chunk_) return;
    if (chunk_->live.close(handed_out_)) {
        chunks_alive.fetch_sub(1, std::memory_order_relaxed);
        ::operator delete(chunk_);
    }
    chunk_ = nullptr;
}

void* member_chunks::allocate(size_t bytes) {
    size_t const total = rounded_to_words(bytes) + header_bytes;
    member_chunks* const chunks = innermost;
    chunk* owner = nullptr;
    char* block;
    if (chunks && total <= largest_chunked_block) {
        if (static_cast<size_t>(chunks->limit_ - chunks->next_) < total) chunks->start_chunk();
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

void member_chunks::free(void* data) noexcept {
    if (!data) return;
    char* const block = static_cast<char*>(data) - header_bytes;
    chunk* owner;
    std::memcpy(&owner, block, header_bytes);
    if (!owner) {
        ::operator delete(block);
    } else if (owner->live.release()) {
        chunks_alive.fetch_sub(1, std::memory_order_relaxed);
        ::operator delete(owner);
    }
}

long member_chunks::live_chunks() { return chunks_alive.load(std::memory_order_relaxed); }
