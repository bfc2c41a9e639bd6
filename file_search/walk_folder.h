#pragma once
// Expanding a searched folder into its files: either every entry that the
// filters let through, or, honouring git's ignore rules, every entry that
// neither the filters nor the repository's rules leave out (nested
// repositories walked with their own). Neither walk follows a symbolic
// link, so a walk stays inside the folder. Several threads may list the
// folders of one walk at once.

#include <atomic>
#include <vector>

#include "core/include_exclude_filter.h"
#include "core/memory_arena.h"
#include "core/substring.h"

struct walk_options {
    include_exclude_filter const* folder_filter = nullptr;
    include_exclude_filter const* file_filter = nullptr;
    bool use_gitignore = false;
    // Stops the walk early once set; may be null.
    std::atomic<bool> const* cancelled = nullptr;
    // Threads listing folders, the caller's included.
    unsigned threads = 1;
};

// Appends the files below `root` to *out, their paths copied into `arena`.
// A walk over git's rules then sorts the whole of *out (earlier entries
// included) in the repository's path order; a plain walk sorts what it added.
void walk_folder(substring root, walk_options const& options, std::vector<substring>* out, memory_arena* arena);
