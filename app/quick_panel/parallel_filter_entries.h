#pragma once
// Filter entries for many texts at once, made on the task pool in pieces
// of 4096, each worker into its own arena; the arenas are then handed to
// the caller's. Texts are both display and match text, matched without
// regard to case.

#include <vector>

#include "core/filter_entry.h"
#include "core/memory_arena.h"
#include "core/substring.h"

class task_pool;

// On the calling thread without a pool.
std::vector<filter_entry> make_filter_entries(std::vector<substring> const& texts, memory_arena* arena,
                                              task_pool* pool);
