#pragma once
// The folders the index knows, listed on side threads while the status walk
// goes through them: a worker count learnt from earlier runs takes them in
// tree order, which is the walk's order, and the walk lists a folder itself
// when no worker has taken it yet.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory_arena.h"
#include "zgit/files/file_system.h"
#include "zgit/index/loaded_index.h"
#include "zgit/index/side_thread.h"
#include "zgit/status/status_entry.h"

namespace zgit {

// How many threads list, the calling one included: about one per 2 ms of
// the average listing time (a thread starts in well under a tenth of
// that, and a project of a few thousand files lists in a few ms), fewer
// than the hardware threads, at most one a folder, at least one.
unsigned listing_worker_count(listing_time_history const& history, size_t folders, unsigned hardware_threads);

// One listing per tree-list folder, in working-tree order.
class index_folder_listings {
public:
    // Starts the workers. A thread that cannot start leaves its folders to
    // the others and to the caller.
    index_folder_listings(file_system* fs, substring work_tree, loaded_index const& index, bool ignore_case,
                          bool precompose_unicode, listing_time_history* history);
    // Waits for the workers and adds the time every listing took to the
    // history.
    ~index_folder_listings();
    index_folder_listings(index_folder_listings const&) = delete;
    index_folder_listings& operator=(index_folder_listings const&) = delete;

    // Folder `folder` of the tree list, listed here when no worker has
    // taken it, else once its worker is done. Called from one thread.
    std::vector<dir_entry> const& listing(size_t folder);

    // A worker's loop: the next untaken folders until none is left.
    void list_untaken(memory_arena* arena, int64_t* nanoseconds);

private:
    enum : int { untaken, taken, listed };

    void list_folder(size_t folder, memory_arena* arena);

    file_system* const fs;
    substring const work_tree;
    loaded_index const& index;
    bool const ignore_case;
    bool const precompose_unicode;
    listing_time_history* const history;
    std::vector<std::vector<dir_entry>> listings;
    std::unique_ptr<std::atomic<int>[]> states;
    std::atomic<size_t> next{0};
    // One arena and one time in nanoseconds per worker; the caller's are
    // the last.
    std::vector<memory_arena> arenas;
    std::vector<int64_t> elapsed;
    std::vector<std::unique_ptr<side_thread>> threads;
};

// Working-tree order: a folder counts as its name followed by "/".
void sort_listing(std::vector<dir_entry>* listing, bool ignore_case);

}  // namespace zgit
