/*
 * Lists the index's folders on several threads while one caller asks for them by number. Each
 * folder's atomic state goes from untaken to taken to listed, and the compare-exchange out of
 * untaken picks the one thread that lists it. The time spent is added to the history at
 * destruction, and that history sets how many workers the next run gets.
 */
#include "zgit/status/list_index_folders.h"

#include <algorithm>
#include <thread>

#include "core/clock.h"
#include "zgit/repository/path_order.h"

namespace zgit {

namespace {

substring name_of(dir_entry const& e) { return substring(e.name, e.name + e.name_length); }

class listing_worker final : public work_item {
public:
    listing_worker(index_folder_listings* listings, memory_arena* arena, int64_t* elapsed)
        : listings(listings), arena(arena), elapsed(elapsed) {}

    void operator()() override { listings->list_untaken(arena, elapsed); }

private:
    index_folder_listings* const listings;
    memory_arena* const arena;
    int64_t* const elapsed;
};

}  // namespace

// The status walk merges these listings with the index through the same compare_paths, so a
// different order here would make tracked files look missing.
void sort_listing(std::vector<dir_entry>* listing, bool ignore_case) {
    std::sort(listing->begin(), listing->end(), [ignore_case](dir_entry const& a, dir_entry const& b) {
        return compare_paths(name_of(a), name_of(b), a.kind & kind_directory, b.kind & kind_directory, ignore_case) <
               0;
    });
}

// With 8 hardware threads, 100 folders and an average of 10 ms, the count is min(8, 5) = 5, less
// one is 4. Without any sample the average is left out, giving 7. The last line lifts a count of
// zero, as from no folders or an average under 2 ms, to one.
unsigned listing_worker_count(listing_time_history const& history, size_t folders, unsigned hardware_threads) {
    int64_t count = hardware_threads;
    int64_t const average = history.average();
    if (history.full || history.next > 0) count = std::min<int64_t>(count, average / 2);
    if (count > 1) --count;
    count = std::min<int64_t>(count, static_cast<int64_t>(folders));
    return static_cast<unsigned>(std::max<int64_t>(count, 1));
}

index_folder_listings::index_folder_listings(file_system* fs, substring work_tree, loaded_index const& index,
                                             bool ignore_case, bool precompose_unicode,
                                             listing_time_history* history)
    : fs(fs),
      work_tree(work_tree),
      index(index),
      ignore_case(ignore_case),
      precompose_unicode(precompose_unicode),
      history(history),
      listings(index.tree_list.size()),
      states(new std::atomic<int>[index.tree_list.size()]) {
    for (size_t i = 0; i < listings.size(); ++i) states[i].store(untaken, std::memory_order_relaxed);
    // The caller walks and lists what is left to it; the others only list.
    unsigned const workers =
        listing_worker_count(*history, listings.size(), std::max(1u, std::thread::hardware_concurrency()));
    // Workers keep pointers to their arena and time slot, so both vectors get their final size
    // before the first thread starts.
    arenas.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) arenas.emplace_back(4096);
    elapsed.assign(workers, 0);
    // The last slot is the caller's, so a count of one starts no thread.
    for (unsigned i = 0; i + 1 < workers; ++i)
        threads.push_back(
            std::make_unique<side_thread>(std::make_unique<listing_worker>(this, &arenas[i], &elapsed[i])));
}

index_folder_listings::~index_folder_listings() {
    // A thread the system refused runs its loop here, and finds every
    // folder taken.
    threads.clear();
    // The threads are gone before the times are read, since a worker writes its slot only when its
    // loop ends. The sum is listing work over all threads, not elapsed wall time.
    int64_t sum = 0;
    for (int64_t e : elapsed) sum += e;
    history->add(sum / 1000000);
}

void index_folder_listings::list_folder(size_t folder, memory_arena* arena) {
    std::vector<dir_entry>* listing = &listings[folder];
    fs->lstat_dir(work_tree, index.tree_list[folder].path, precompose_unicode, listing, arena);
    sort_listing(listing, ignore_case);
    // The release store comes after the sort and pairs with the acquire loads in listing(), so a
    // reader that sees listed also sees the finished entries.
    states[folder].store(listed, std::memory_order_release);
    states[folder].notify_all();
}

void index_folder_listings::list_untaken(memory_arena* arena, int64_t* spent) {
    int64_t const start = time_now_nanoseconds();
    for (;;) {
        size_t const folder = next.fetch_add(1, std::memory_order_relaxed);
        if (folder >= listings.size()) break;
        int expected = untaken;
        // The counter gives a folder to one worker only, but the caller may have claimed it out of
        // turn; then the exchange fails and the worker goes on.
        if (states[folder].compare_exchange_strong(expected, taken, std::memory_order_acquire))
            list_folder(folder, arena);
    }
    *spent = time_now_nanoseconds() - start;
}

std::vector<dir_entry> const& index_folder_listings::listing(size_t folder) {
    int state = untaken;
    if (states[folder].compare_exchange_strong(state, taken, std::memory_order_acquire)) {
        int64_t const start = time_now_nanoseconds();
        list_folder(folder, &arenas.back());
        elapsed.back() += time_now_nanoseconds() - start;
        return listings[folder];
    }
    // A failed exchange has put the current value into state: listed skips the loop, taken waits
    // until the lister stores a new value. Waiting is not added to the caller's time.
    while (state != listed) {
        states[folder].wait(state, std::memory_order_acquire);
        state = states[folder].load(std::memory_order_acquire);
    }
    return listings[folder];
}

}  // namespace zgit
