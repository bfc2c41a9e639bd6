/*
 * Forwards each file system call unchanged to a private posix_file_system and returns its result
 * as is. The three calls that fetch or open file contents first add one to a shared counter;
 * listings, is_dir and lstat pass through uncounted. Nothing here resets the counter, so a caller
 * measuring one step compares its value before and after.
 */
#pragma once
// The real file system, counting the reads and opens of files, so that a
// test or a benchmark can tell what reached the disk.

#include <atomic>

#include "zgit/files/posix_file_system.h"

namespace zgit_test {

class counting_file_system final : public zgit::file_system {
public:
    void stat_dir(substring root, substring sub, std::vector<zgit::dir_entry>* files, std::vector<substring>* dirs,
                  memory_arena* arena) override {
        real.stat_dir(root, sub, files, dirs, arena);
    }
    void lstat_dir(substring root, substring sub, bool flag, std::vector<zgit::dir_entry>* entries,
                   memory_arena* arena) override {
        real.lstat_dir(root, sub, flag, entries, arena);
    }
    void list_dir(substring root, substring sub, bool flag, std::vector<zgit::dir_entry>* entries,
                  memory_arena* arena) override {
        real.list_dir(root, sub, flag, entries, arena);
    }
    bool is_dir(char const* path) override { return real.is_dir(path); }
    bool lstat(char const* path, zgit::file_stat* out) override { return real.lstat(path, out); }
    result<std::unique_ptr<zgit::file_contents>> read_file(substring path, bool follow, zgit::size_limit limit) override {
        // Counted before the call is forwarded, so a read that fails, say on a missing path,
        // counts too.
        reads.fetch_add(1, std::memory_order_relaxed);
        return real.read_file(path, follow, limit);
    }
    result<std::unique_ptr<zgit::file_contents>> read_file_beneath(substring root, substring relative,
                                                                   zgit::size_limit limit) override {
        reads.fetch_add(1, std::memory_order_relaxed);
        return real.read_file_beneath(root, relative, limit);
    }
    result<std::unique_ptr<zgit::open_file>> open_file(substring path, bool follow, zgit::size_limit limit,
                                                       uint64_t threshold) override {
        // One open counts once; reads made later through the returned object do not come back
        // here.
        reads.fetch_add(1, std::memory_order_relaxed);
        return real.open_file(path, follow, limit, threshold);
    }

    // Atomic so that increments from several threads are not lost. The relaxed order synchronises
    // no other data.
    std::atomic<uint64_t> reads{0};

private:
    zgit::posix_file_system real;
};

}  // namespace zgit_test
