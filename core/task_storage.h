#pragma once
// Storage for pool tasks: each thread carves tasks out of its own 4096-byte
// block without a lock, and whichever thread frees a block's last task gives
// the block back. A task may therefore be freed on any thread.

#include <cstddef>

// Tasks of up to this many bytes share blocks; a larger one gets a block of
// its own.
inline constexpr std::size_t task_block_entry_space = 3840;
inline constexpr std::size_t largest_shared_task = task_block_entry_space - 8;

// Storage for a task of `size` bytes, aligned to 8.
void* task_alloc(unsigned long size);
// Releases storage from task_alloc, on any thread.
void task_free(void* task);
