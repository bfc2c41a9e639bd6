#pragma once
// The first phase of a status run: the folders the index knows, listed in
// parallel on a worker count learnt from earlier runs.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "zgit/files/file_system.h"
#include "zgit/index/loaded_index.h"
#include "zgit/status/status_entry.h"

namespace zgit {

// One listing per tree-list folder, in working-tree order, with the arenas
// that hold their names.
struct index_folder_listings {
    std::vector<std::vector<dir_entry>> listings;
    std::vector<memory_arena> arenas;
};

// How many threads list, the calling one included: about one per 2 ms of
// the average listing time (a thread starts in well under a tenth of
// that, and a project of a few thousand files lists in a few ms), fewer
// than the hardware threads, at most one a folder, at least one.
unsigned listing_worker_count(listing_time_history const& history, size_t folders, unsigned hardware_threads);

// Lists every folder of the tree list and adds the time it took to the
// history. A thread that cannot start leaves its folders to the others.
index_folder_listings list_index_folders(file_system* fs, substring work_tree, loaded_index const& index,
                                         bool ignore_case, bool precompose_unicode, listing_time_history* history);

// Working-tree order: a folder counts as its name followed by "/".
void sort_listing(std::vector<dir_entry>* listing, bool ignore_case);

}  // namespace zgit
