#pragma once
// The file search engine: expands a search's roots into files, searches every
// file on worker threads and reports to the search's handler on the main
// thread, one report per file in file-list order, then the end.

#include <cstdint>

#include "file_search/search_spec.h"

// Submits the search to the task pool and returns at once. The search's
// handler must be set; it owns the search record from now on.
void start_search(search_spec* spec);

// How many threads search `file_count` files on a machine with
// `hardware_threads`: one fewer than the hardware threads, at most one per
// 16 files, at least one.
unsigned search_thread_count(uint64_t file_count, unsigned hardware_threads);

// Files above this many bytes are held by fewer workers at once.
inline constexpr int64_t large_search_file_size = int64_t(16) << 20;
