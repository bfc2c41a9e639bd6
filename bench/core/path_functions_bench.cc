/*
 * Times three path operations, each against an alternative doing comparable work: normalizing a
 * path, splitting off its extension and folder, and hashing it without regard to case. The first
 * two are set against std::filesystem, the third against lowering a copy and hashing that. The
 * inputs are built from counters before the timed loops, so both sides of a comparison see the
 * same paths.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/path_functions.h"
#include "core/hash_bytes.h"
#include "core/init_core.h"
#include "core/string_buffer.h"

namespace {

// An absolute path of the given number of components, some of them "." and
// ".." as a joined relative argument leaves them.
std::string sample_path(int components) {
    std::string path;
    for (int i = 0; i < components; ++i) {
        // This test comes first, so an index matching both, such as 23, gives "..". Four
        // components make /folder0/folder1/./../file.txt, which normalizes to /folder0/file.txt.
        if (i % 5 == 3) {
            path += "/..";
        } else if (i % 7 == 2) {
            path += "/.";
        } else {
            path += "/folder" + std::to_string(i);
        }
    }
    return path + "/file.txt";
}

void bm_compress_ours(benchmark::State& state) {
    std::string const path = sample_path(static_cast<int>(state.range(0)));
    // One buffer serves every iteration, while the std version makes new path objects each time.
    string_buffer out;
    for (auto _ : state) {
        substring result = compress_path(path, &out);
        benchmark::DoNotOptimize(result.begin);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(path.size()));
}

void bm_compress_std(benchmark::State& state) {
    std::string const path = sample_path(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Building the path from the string is part of the timed work, as bm_compress_ours also
        // starts from a string.
        std::filesystem::path result = std::filesystem::path(path).lexically_normal();
        benchmark::DoNotOptimize(result.native().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(path.size()));
}

// Paths as a file tree hands them out: a folder prefix and a name with an
// extension.
std::string sample_file_path(int i) {
    return "/home/User/Projects/Corvane/src/core/Folder" + std::to_string(i % 17) + "/Source_File" +
           std::to_string(i) + ".cc";
}

std::vector<std::string> sample_file_paths() {
    std::vector<std::string> paths;
    for (int i = 0; i < 256; ++i) paths.push_back(sample_file_path(i));
    return paths;
}

void bm_split_ours(benchmark::State& state) {
    std::vector<std::string> const paths = sample_file_paths();
    for (auto _ : state) {
        for (std::string const& path : paths) {
            // One call yields both parts; bm_split_std needs two calls, each returning a path of
            // its own.
            path_parts const parts = decompose(path);
            benchmark::DoNotOptimize(parts.ext.begin);
            benchmark::DoNotOptimize(parts.dir.end);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paths.size()));
}

void bm_split_std(benchmark::State& state) {
    std::vector<std::filesystem::path> paths;
    // Converted ahead of the loop, so the timing covers the splitting and not the construction of
    // the paths.
    for (std::string const& path : sample_file_paths()) paths.emplace_back(path);
    for (auto _ : state) {
        for (std::filesystem::path const& path : paths) {
            std::filesystem::path ext = path.extension();
            std::filesystem::path dir = path.parent_path();
            benchmark::DoNotOptimize(ext.native().data());
            benchmark::DoNotOptimize(dir.native().data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paths.size()));
}

// The case-insensitive hash lowers as it goes; the alternative lowers a copy
// and hashes that.
void bm_ci_hash_ours(benchmark::State& state) {
    // Runs before the first hash and outside the timing; the lowered-copy benchmark does the same,
    // so both start from the same setup.
    init_core();
    std::vector<std::string> const paths = sample_file_paths();
    for (auto _ : state) {
        for (std::string const& path : paths) benchmark::DoNotOptimize(ci_hash_path(path));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paths.size()));
}

void bm_ci_hash_lowered_copy(benchmark::State& state) {
    init_core();
    std::vector<std::string> const paths = sample_file_paths();
    string_buffer lowered;
    for (auto _ : state) {
        for (std::string const& path : paths) {
            // Empties the buffer before each path. Without this the paths would pile up and each
            // hash would cover all the earlier ones too.
            lowered.resize(0);
            lowered.append_lower(path);
            benchmark::DoNotOptimize(hash_bytes_64(lowered.data, lowered.length));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(paths.size()));
}

}  // namespace

// The arguments are component counts for sample_path, not bytes; throughput is worked out from the
// length of the resulting path.
BENCHMARK(bm_compress_ours)->Name("compress_path/ours")->Arg(4)->Arg(32);
BENCHMARK(bm_compress_std)->Name("compress_path/std_filesystem")->Arg(4)->Arg(32);
BENCHMARK(bm_split_ours)->Name("path_split/ours");
BENCHMARK(bm_split_std)->Name("path_split/std_filesystem");
BENCHMARK(bm_ci_hash_ours)->Name("ci_hash_path/ours");
BENCHMARK(bm_ci_hash_lowered_copy)->Name("ci_hash_path/lowered_copy");
