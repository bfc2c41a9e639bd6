#pragma once
// default_file_system: the async_file_system over the local file functions,
// each operation one request on its own io_scheduler.
#include <memory>
#include "core/async_file_system.h"
#include "core/io_scheduler.h"

class default_file_system final : public async_file_system {
public:
    // Results' second halves run on `result_queue`, which must outlive every
    // result delivered to it.
    default_file_system(work_queue* result_queue, int workers);
    // Destroys the scheduler: queued requests are dropped unrun.
    ~default_file_system() override;

    void read_file(substring path, read_file_callback* callback, unsigned long max_size, int priority) override;
    void stat_file(substring path, stat_file_callback* callback, int priority) override;
    void stream_file(substring path, uint64_t base, uint64_t length, uint64_t chunk_size,
                     stream_file_callback* callback, int priority) override;
    void scan_single_dir(substring path, scan_single_dir_callback* callback, int priority) override;
    void scan_single_dirs(std::vector<std::pair<std::string, scan_single_dir_callback*>> folders,
                          int priority) override;
    void scan_dir(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                  int priority) override;
    void resolve_path(substring path, resolve_path_callback* callback, int priority) override;
    future<std::optional<std::string>> read_file(substring path, unsigned long max_size) override;
    future<std::optional<file_info>> stat_file(substring path) override;
    future<std::optional<file_info>> stat_symlink(substring path) override;
    future<std::string> resolve_path(substring path) override;
    io_scheduler* scheduler() override { return io.get(); }

private:
    std::unique_ptr<io_scheduler> io;
};
