#pragma once
// Where the member blocks of objects and the element blocks of arrays come
// from. A reader builds thousands of small objects and arrays at once, and
// a tree is mostly freed as a whole; the allocator does not reuse the pages
// of so many small blocks for the next tree of the same shape, so every
// large parse wrote fresh pages, and each block cost a call to allocate and
// another to free. While a member_chunks lives, the blocks allocated on its
// thread come from its chunks instead.
//
// The chunks are of one of the allocator's small size classes (below
// 16 KB): their freed slabs stay apart and come back for the next tree.
// Larger chunks are merged as they are freed, into runs the allocator does
// not split for a block 64 times smaller, so the next parse took fresh
// pages while the old ones waited to be given back.
//
// Each block begins with a word naming its chunk (null for a block from the
// heap), and each chunk counts its live blocks: a member block may be moved
// out of its tree, outlive it, be freed on another thread or be replaced as
// its object or array grows, like any other. A chunk goes with its last
// block, so a small object or array kept from a large tree keeps its chunk.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/live_block_count.h"

class member_chunks {
public:
    // Chunks this large; larger blocks come from the heap.
    static constexpr size_t chunk_bytes = 8 * 1024;
    static constexpr size_t largest_chunked_block = chunk_bytes / 4;

    member_chunks();
    ~member_chunks();
    member_chunks(member_chunks const&) = delete;
    member_chunks& operator=(member_chunks const&) = delete;

    // A block of at least `bytes`, from the innermost member_chunks of this
    // thread when there is one and the block is small enough, else from the
    // heap. The usual cases are inline: a reader takes and a tree frees a
    // block for nearly every array and object.
    static void* allocate(size_t bytes) {
        size_t const total = rounded_to_words(bytes) + header_bytes;
        member_chunks* const chunks = innermost_;
        if (!chunks || total > largest_chunked_block || static_cast<size_t>(chunks->limit_ - chunks->next_) < total)
            return allocate_elsewhere(chunks, total);
        char* const block = chunks->next_;
        chunks->next_ += total;
        ++chunks->handed_out_;
        std::memcpy(block, &chunks->chunk_, header_bytes);
        return block + header_bytes;
    }
    static void free(void* data) noexcept {
        if (!data) return;
        char* const block = static_cast<char*>(data) - header_bytes;
        chunk* owner;
        std::memcpy(&owner, block, header_bytes);
        if (!owner) {
            ::operator delete(block);
        } else if (!pending_.open) {
            if (owner->live.release()) free_chunk(owner);
        } else if (owner == pending_.owner) {
            ++pending_.blocks;
        } else {
            release_pending(owner);
        }
    }

    // While one lives, the chunked blocks freed on its thread are released
    // from their chunk's count together with the blocks of the same chunk
    // freed just before them: a tree is freed in about the order its blocks
    // were handed out, and each free paid a locked operation. Its end
    // releases what is left; an inner one adds nothing.
    class batched_frees {
    public:
        batched_frees() : opened_(!pending_.open) { pending_.open = true; }
        ~batched_frees() {
            if (!opened_) return;
            release_pending(nullptr);
            pending_.open = false;
        }
        batched_frees(batched_frees const&) = delete;
        batched_frees& operator=(batched_frees const&) = delete;

    private:
        bool opened_;
    };

    // The chunks holding live blocks, a check for tests.
    static long live_chunks();

private:
    struct chunk {
        live_block_count live;
    };
    static constexpr size_t header_bytes = sizeof(void*);
    static constexpr size_t rounded_to_words(size_t bytes) { return (bytes + header_bytes - 1) & ~(header_bytes - 1); }

    // A block from a new chunk or from the heap.
    static void* allocate_elsewhere(member_chunks* chunks, size_t total);
    static void free_chunk(chunk* owner) noexcept;
    // Releases the pending blocks, then makes next (null for none) the
    // pending chunk with one block.
    static void release_pending(chunk* next) noexcept;

    struct pending_frees {
        bool open;
        chunk* owner;
        uint64_t blocks;
    };
    static inline constinit thread_local pending_frees pending_{};
    void start_chunk();
    void leave_chunk();

    static inline constinit thread_local member_chunks* innermost_ = nullptr;
    member_chunks* outer_;
    chunk* chunk_ = nullptr;
    char* next_ = nullptr;
    char* limit_ = nullptr;
    // Blocks handed out from chunk_: its count holds a bias until the chunk
    // is left, so that blocks freed meanwhile never bring it to zero.
    uint64_t handed_out_ = 0;
};

// The allocator of objects' members and arrays' elements.
template <typename T>
struct member_block_allocator {
    using value_type = T;

    member_block_allocator() = default;
    template <typename U>
    member_block_allocator(member_block_allocator<U> const&) {}

    T* allocate(size_t n) {
        static_assert(alignof(T) <= alignof(void*), "a block's data follows one pointer");
        if (n > SIZE_MAX / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(member_chunks::allocate(n * sizeof(T)));
    }
    void deallocate(T* block, size_t) noexcept { member_chunks::free(block); }

    friend bool operator==(member_block_allocator, member_block_allocator) { return true; }
};
