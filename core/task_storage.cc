#include "core/task_storage.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t block_alignment = 128;
constexpr std::size_t entry_alignment = 128;
constexpr std::size_t entry_header = 8;  // the pointer back to the block

// `used` belongs to the thread that carves the block; the count is touched by
// every thread that frees one of its tasks, so it sits on a line of its own.
struct task_block {
    uint32_t used;
    alignas(block_alignment) std::atomic<int32_t> references;
    alignas(block_alignment) unsigned char entries[task_block_entry_space];
};
static_assert(sizeof(task_block) == 4096);

constexpr std::size_t header_size = offsetof(task_block, entries);

task_block* new_block(std::size_t entry_size, int32_t references) {
    std::size_t const size = entry_size <= task_block_entry_space ? sizeof(task_block) : header_size + entry_size;
    void* memory = std::aligned_alloc(block_alignment, size);
    if (!memory) std::abort();  // out of memory ends the process
    auto* block = ::new (memory) task_block;
    block->used = static_cast<uint32_t>(entry_size);
    block->references.store(references, std::memory_order_relaxed);
    return block;
}

void release(task_block* block) {
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(block);
}

// A trivial thread-local, so the fast path needs no initialisation check.
thread_local task_block* current_block = nullptr;

// Gives back the thread's reference on its block when the thread ends.
struct current_block_owner {
    bool armed = false;
    ~current_block_owner() {
        if (current_block) release(current_block);
        current_block = nullptr;
    }
};
thread_local current_block_owner block_owner;

void* place(task_block* block, std::size_t offset) {
    unsigned char* entry = block->entries + offset;
    *reinterpret_cast<task_block**>(entry) = block;
    return entry + entry_header;
}

}  // namespace

void* task_alloc(unsigned long size) {
    std::size_t const n = (size + entry_header + entry_alignment - 1) / entry_alignment * entry_alignment;
    task_block* block = current_block;
    if (block && block->used + n <= task_block_entry_space) {
        std::size_t const offset = block->used;
        block->used += static_cast<uint32_t>(n);
        block->references.fetch_add(1, std::memory_order_relaxed);
        return place(block, offset);
    }
    if (n > task_block_entry_space) return place(new_block(n, 1), 0);
    // One reference for this thread, one for the new entry.
    task_block* fresh = new_block(n, 2);
    if (block) release(block);
    current_block = fresh;
    block_owner.armed = true;
    return place(fresh, 0);
}

void task_free(void* task) {
    if (!task) return;
    release(*reinterpret_cast<task_block**>(static_cast<unsigned char*>(task) - entry_header));
}
