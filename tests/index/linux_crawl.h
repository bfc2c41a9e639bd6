#pragma once
// The C files (.c and .h) of the linux-source-6.1 tree under
// $CORVANE_BENCH_REPOS/linux (default build/bench-repos/linux, which
// bench/zgit/make_bench_repos.sh or bench/catalogue/unpack_linux_tree.sh
// makes), and one crawl job over all of them with the built program as the
// workers: what the benchmarks over the kernel's index share.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/file_info.h"
#include "core/main_thread_queue.h"
#include "index/crawler.h"

namespace index_test {

inline std::string linux_root() {
    char const* dir = std::getenv("CORVANE_BENCH_REPOS");
    return std::string(dir && *dir ? dir : "build/bench-repos") + "/linux";
}

// The tree's C files, relative to the root, without following links; none
// without the tree.
inline std::vector<std::string> const& linux_c_files() {
    static std::vector<std::string> const files = [] {
        namespace fs = std::filesystem;
        std::vector<std::string> found;
        std::error_code error;
        fs::path const root = linux_root();
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            if (it->is_directory() && it->path().filename() == ".git") {
                it.disable_recursion_pending();
                continue;
            }
            std::string const ext = it->path().extension().string();
            if (it->is_regular_file() && !it->is_symlink() && (ext == ".c" || ext == ".h")) {
                found.push_back(it->path().lexically_relative(root).string());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return files;
}

// One crawl job's wall time and lines.
struct crawl_run {
    double seconds = 0;
    std::vector<std::string> lines;

    bool any_line_contains(char const* text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [text](std::string const& line) { return line.find(text) != std::string::npos; });
    }
};

// Crawls every C file into the storage; `scratch` holds the workers' data
// folders, `packages` their built-in packages.
inline crawl_run crawl_linux_c_files(SP<crawl_storage> storage, std::string const& program,
                                     std::string const& scratch, std::string const& packages, uint64_t stamp) {
    crawl_run run;
    std::mutex lines_lock;
    // The catalogue holds sizes and times already: their stats are not timed.
    std::vector<crawl_file> files;
    memory_arena arena;
    std::string const root = linux_root();
    for (std::string const& name : linux_c_files()) {
        std::string const path = root + "/" + name;
        file_info info;
        if (!stat_file(path.c_str(), &info)) continue;
        files.push_back({dupstr(substring(path), &arena), 0, static_cast<uint64_t>(info.size),
                         static_cast<uint64_t>(info.write_time)});
    }
    auto const start = std::chrono::steady_clock::now();
    {
        SP<crawler> job(new crawler(std::move(storage), [&](std::string const& line) {
            std::lock_guard<std::mutex> hold(lines_lock);
            run.lines.push_back(line);
        }));
        job->worker_command = {program, {scratch + "/data", scratch + "/local", packages}};
        basic_queue_runner runner(&px_main_work_queue());
        job->done = [&runner] { runner.shutdown(); };
        job->start(std::move(files), std::move(arena), stamp);
        runner.run();
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

}  // namespace index_test
