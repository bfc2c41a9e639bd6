#include "zgit/status/list_index_folders.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "core/clock.h"
#include "zgit/index/side_thread.h"
#include "zgit/repository/path_order.h"

namespace zgit {

namespace {

substring name_of(dir_entry const& e) { return substring(e.name, e.name + e.name_length); }

struct listing_job {
    file_system* fs;
    substring work_tree;
    loaded_index const* index;
    bool ignore_case;
    bool precompose_unicode;
    index_folder_listings* out;
    std::atomic<size_t> next{0};
};

class listing_worker final : public work_item {
public:
    listing_worker(listing_job* job, memory_arena* arena, int64_t* elapsed)
        : job(job), arena(arena), elapsed(elapsed) {}

    void operator()() override {
        int64_t const start = time_now_milliseconds();
        for (;;) {
            size_t const folder = job->next.fetch_add(1);
            if (folder >= job->index->tree_list.size()) break;
            std::vector<dir_entry>* listing = &job->out->listings[folder];
            job->fs->lstat_dir(job->work_tree, job->index->tree_list[folder].path, job->precompose_unicode, listing,
                               arena);
            sort_listing(listing, job->ignore_case);
        }
        *elapsed = time_now_milliseconds() - start;
    }

private:
    listing_job* const job;
    memory_arena* const arena;
    int64_t* const elapsed;
};

}  // namespace

void sort_listing(std::vector<dir_entry>* listing, bool ignore_case) {
    std::sort(listing->begin(), listing->end(), [ignore_case](dir_entry const& a, dir_entry const& b) {
        return compare_paths(name_of(a), name_of(b), a.kind & kind_directory, b.kind & kind_directory, ignore_case) <
               0;
    });
}

unsigned listing_worker_count(listing_time_history const& history, size_t folders, unsigned hardware_threads) {
    int64_t count = hardware_threads;
    int64_t const average = history.average();
    if (history.full || history.next > 0) count = std::min<int64_t>(count, average / 2);
    if (count > 1) --count;
    count = std::min<int64_t>(count, static_cast<int64_t>(folders));
    return static_cast<unsigned>(std::max<int64_t>(count, 1));
}

index_folder_listings list_index_folders(file_system* fs, substring work_tree, loaded_index const& index,
                                         bool ignore_case, bool precompose_unicode, listing_time_history* history) {
    unsigned const workers =
        listing_worker_count(*history, index.tree_list.size(), std::max(1u, std::thread::hardware_concurrency()));
    index_folder_listings out;
    out.listings.resize(index.tree_list.size());
    out.arenas.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) out.arenas.emplace_back(4096);
    listing_job job{fs, work_tree, &index, ignore_case, precompose_unicode, &out};
    std::vector<int64_t> elapsed(workers, 0);
    {
        std::vector<std::unique_ptr<side_thread>> threads;
        for (unsigned i = 1; i < workers; ++i) {
            auto worker = std::make_unique<listing_worker>(&job, &out.arenas[i], &elapsed[i]);
            auto thread = std::make_unique<side_thread>(std::move(worker));
            // A thread the system refused would run its share at the join;
            // the others have taken every folder by then.
            threads.push_back(std::move(thread));
        }
        listing_worker(&job, &out.arenas[0], &elapsed[0])();
    }
    int64_t sum = 0;
    for (int64_t e : elapsed) sum += e;
    history->add(sum);
    return out;
}

}  // namespace zgit
