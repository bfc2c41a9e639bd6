#pragma once
// chunk_store: hands out fixed-size items from chained blocks and frees all
// the blocks together, so that a diff's many small records cost one
// allocation per block. Items are value-initialised; they must not need a
// destructor.

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace zgit {

template <class T>
class chunk_store {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    chunk_store() = default;
    ~chunk_store() { release(); }
    chunk_store(chunk_store const&) = delete;
    chunk_store& operator=(chunk_store const&) = delete;
    chunk_store(chunk_store&& other) noexcept { swap(other); }
    chunk_store& operator=(chunk_store&& other) noexcept {
        chunk_store(std::move(other)).swap(*this);
        return *this;
    }

    // Blocks of (expected / 4 + 1) items, the first made on first use.
    void init(int64_t expected) {
        release();
        per_block_ = (expected > 0 ? expected : 0) / 4 + 1;
        used_ = per_block_;
    }

    // Null when a new block cannot be had.
    T* allocate() {
        if (used_ == per_block_) {
            void* memory = std::malloc(header_size + static_cast<size_t>(per_block_) * sizeof(T));
            if (!memory) return nullptr;
            *static_cast<void**>(memory) = head_;
            head_ = memory;
            used_ = 0;
        }
        T* item = reinterpret_cast<T*>(static_cast<char*>(head_) + header_size) + used_++;
        return new (item) T{};
    }

    void swap(chunk_store& other) noexcept {
        std::swap(head_, other.head_);
        std::swap(per_block_, other.per_block_);
        std::swap(used_, other.used_);
    }

private:
    // Each block starts with the link to the block made before it.
    static constexpr size_t header_size = (sizeof(void*) + alignof(T) - 1) / alignof(T) * alignof(T);

    void release() {
        while (head_) {
            void* next = *static_cast<void**>(head_);
            std::free(head_);
            head_ = next;
        }
    }

    void* head_ = nullptr;
    int64_t per_block_ = 1;
    int64_t used_ = 1;
};

}  // namespace zgit
