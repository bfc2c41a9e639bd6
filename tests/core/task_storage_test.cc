#include "core/task_storage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Every task is preceded by the pointer to its block.
void const* block_of(void* task) { return *reinterpret_cast<void* const*>(static_cast<char*>(task) - 8); }

std::uintptr_t address(void const* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Starts the next allocations on a fresh block: a task that needs the whole
// entry space never fits behind anything.
void* start_fresh_block() { return task_alloc(largest_shared_task); }

TEST(task_alloc, entries_take_whole_128_byte_lines) {
    struct {
        unsigned long size;
        std::uintptr_t step;  // distance to the next entry of the same block
    } const cases[] = {{0, 128}, {1, 128}, {120, 128}, {121, 256}, {248, 256}, {249, 384}, {1000, 1024}};
    for (auto const& c : cases) {
        void* filler = start_fresh_block();
        void* first = task_alloc(c.size);
        void* second = task_alloc(1);
        EXPECT_EQ(block_of(first), block_of(second)) << c.size;
        EXPECT_EQ(address(second) - address(first), c.step) << c.size;
        task_free(second);
        task_free(first);
        task_free(filler);
    }
}

TEST(task_alloc, tasks_are_aligned_and_blocks_hold_30_entries) {
    void* filler = start_fresh_block();
    std::vector<void*> tasks;
    for (int i = 0; i < 31; ++i) tasks.push_back(task_alloc(100));
    for (void* task : tasks) {
        EXPECT_EQ(address(task) % 8, 0u);
        EXPECT_EQ((address(task) - 8) % 128, 0u);
        EXPECT_EQ(address(block_of(task)) % 128, 0u);
    }
    for (int i = 1; i < 30; ++i) EXPECT_EQ(block_of(tasks[i]), block_of(tasks[0])) << i;
    EXPECT_NE(block_of(tasks[30]), block_of(tasks[0]));
    for (void* task : tasks) task_free(task);
    task_free(filler);
}

TEST(task_alloc, largest_shared_task_fills_a_block_of_its_own) {
    void* before = task_alloc(16);
    void* big = task_alloc(largest_shared_task);
    void* after = task_alloc(16);
    EXPECT_NE(block_of(big), block_of(before));
    EXPECT_NE(block_of(after), block_of(big));
    EXPECT_NE(block_of(after), block_of(before));
    std::memset(big, 0xab, largest_shared_task);
    task_free(after);
    task_free(big);
    task_free(before);
}

TEST(task_alloc, larger_tasks_get_their_own_storage_and_leave_the_current_block) {
    void* first = task_alloc(16);
    void* huge = task_alloc(10000);
    void* second = task_alloc(16);
    EXPECT_EQ(block_of(second), block_of(first));
    EXPECT_NE(block_of(huge), block_of(first));
    EXPECT_EQ(address(huge) % 8, 0u);
    std::memset(huge, 0xcd, 10000);
    task_free(huge);
    task_free(second);
    task_free(first);
}

// A block lives until its last task is freed, wherever that happens: the
// survivors' contents stay intact while the others go on another thread, and
// the sanitizers see no early or missing free.
TEST(task_alloc_threads, tasks_freed_on_other_threads_keep_their_block_until_the_last) {
    std::vector<unsigned char*> tasks;
    std::thread maker([&] {
        for (int i = 0; i < 100; ++i) {
            auto* task = static_cast<unsigned char*>(task_alloc(64));
            std::memset(task, i, 64);
            tasks.push_back(task);
        }
    });
    maker.join();  // the maker's own reference on its block is gone now
    std::thread freer([&] {
        for (std::size_t i = 0; i < tasks.size(); i += 2) task_free(tasks[i]);
    });
    freer.join();
    for (std::size_t i = 1; i < tasks.size(); i += 2) {
        for (int b = 0; b < 64; ++b) ASSERT_EQ(tasks[i][b], static_cast<unsigned char>(i)) << i;
        task_free(tasks[i]);
    }
}

}  // namespace
