/*
 * Compares the project's file reading, folder scanning and atomic writing with standard library
 * versions of the same jobs. Each benchmark makes its own temporary folder and fills it before
 * timing starts. The folder's owner is a local of the benchmark function, so it outlives the loop
 * that uses its paths. Reads and writes report bytes per second, while scans report just the time
 * for one listing.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_operations.h"
#include "core/memory_arena.h"
#include "core/read_file.h"
#include "core/scan_dir.h"
#include "core/tempfile.h"
#include "core/write_file.h"

namespace {

// A file of the given size in a temporary folder that lives for the run.
std::string sample_file(tempfile const& dir, long size) {
    // The size is part of the name, so 4096 gives "file4096".
    std::string const path = std::string(dir.path()) + "/file" + std::to_string(size);
    std::string const content(static_cast<unsigned long>(size), 'x');
    write_file(path.c_str(), content.data(), content.size(), 0);
    return path;
}

void bm_read_ours(benchmark::State& state) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    std::string const path = sample_file(*dir, state.range(0));
    std::string out;
    for (auto _ : state) {
        read_file(path.c_str(), &out, 0x40000000, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void bm_read_ifstream(benchmark::State& state) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    std::string const path = sample_file(*dir, state.range(0));
    std::string out;
    for (auto _ : state) {
        // Opened inside the loop because opening and closing are part of reading a file by path.
        std::ifstream in(path, std::ios::binary);
        // Seeking to the end makes tellg give the file's size; the position must then go back to 0
        // before the read.
        in.seekg(0, std::ios::end);
        // Zero-fills the string in the first pass alone; later the size already matches and
        // nothing is done.
        out.resize(static_cast<unsigned long>(in.tellg()));
        in.seekg(0);
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// A tree of 20 folders with 50 files each.
std::unique_ptr<tempfile> sample_tree() {
    std::unique_ptr<tempfile> dir(create_tempdir());
    for (int d = 0; d < 20; ++d) {
        std::string const folder = std::string(dir->path()) + "/folder" + std::to_string(d);
        // The folder has to exist before files can be written into it.
        create_dir(folder.c_str(), 0700);
        for (int f = 0; f < 50; ++f) {
            // Odd numbers get ".txt", so file0.cc is followed by file1.txt. Of the 1000 files, 500
            // match the pattern the scans look for.
            std::string const file = folder + "/file" + std::to_string(f) + (f % 2 ? ".txt" : ".cc");
            write_file(file.c_str(), "x", 1, 0);
        }
    }
    return dir;
}

void bm_scan_ours(benchmark::State& state) {
    std::unique_ptr<tempfile> const dir = sample_tree();
    for (auto _ : state) {
        // A new arena per pass makes its allocation and release part of the cost. It is declared
        // before the entries, so it is destroyed after them.
        memory_arena arena(64 * 1024);
        std::vector<file_info> entries;
        scan_dir(dir->path(), "*.txt", true, nullptr, nullptr, &entries, &arena);
        benchmark::DoNotOptimize(entries.data());
    }
}

// The same listing: matching names with their sizes and times, sorted.
void bm_scan_std(benchmark::State& state) {
    std::unique_ptr<tempfile> const dir = sample_tree();
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::uintmax_t>> entries;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(dir->path())) {
            // Also drops the folders themselves, which the iterator visits too and whose names
            // have no extension. Sizes and times are thus asked for matching files alone.
            if (entry.path().extension() != ".txt") continue;
            auto const time = entry.last_write_time();
            // The time is not stored in the entry, so this keeps the compiler from discarding the
            // work of fetching it.
            benchmark::DoNotOptimize(time);
            entries.emplace_back(entry.path().string(), entry.file_size());
        }
        std::sort(entries.begin(), entries.end());
        benchmark::DoNotOptimize(entries.data());
    }
}

void bm_atomic_write_ours(benchmark::State& state) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    std::string const path = std::string(dir->path()) + "/target";
    std::string const content(static_cast<unsigned long>(state.range(0)), 'x');
    // The target does not exist in the first pass and is replaced in all later ones.
    for (auto _ : state) write_file(path.c_str(), content.data(), content.size(), write_file_atomic);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The same steps through std::ofstream and std::filesystem::rename.
void bm_atomic_write_std(benchmark::State& state) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    std::string const path = std::string(dir->path()) + "/target";
    std::string const temporary = std::string(dir->path()) + "/.target.tmp";
    std::string const content(static_cast<unsigned long>(state.range(0)), 'x');
    for (auto _ : state) {
        {
            // The inner scope closes the stream, and so flushes it, before the rename. Otherwise
            // the target could appear while data was still in the stream's buffer.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        // The temporary file sits in the same folder as the target, so the rename stays within one
        // file system and needs no copy.
        std::filesystem::rename(temporary, path);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(bm_read_ours)->Name("read_file/ours")->Arg(4096)->Arg(1 << 20);
BENCHMARK(bm_read_ifstream)->Name("read_file/ifstream")->Arg(4096)->Arg(1 << 20);
BENCHMARK(bm_scan_ours)->Name("scan_dir_recursive/ours");
BENCHMARK(bm_scan_std)->Name("scan_dir_recursive/std_filesystem");
BENCHMARK(bm_atomic_write_ours)->Name("atomic_write/ours")->Arg(4096)->Arg(1 << 20);
BENCHMARK(bm_atomic_write_std)->Name("atomic_write/std_filesystem")->Arg(4096)->Arg(1 << 20);
