#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/path_functions.h"
#include "core/string_buffer.h"

namespace {

// An absolute path of the given number of components, some of them "." and
// ".." as a joined relative argument leaves them.
std::string sample_path(int components) {
    std::string path;
    for (int i = 0; i < components; ++i) {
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
        std::filesystem::path result = std::filesystem::path(path).lexically_normal();
        benchmark::DoNotOptimize(result.native().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(path.size()));
}

}  // namespace

BENCHMARK(bm_compress_ours)->Name("compress_path/ours")->Arg(4)->Arg(32);
BENCHMARK(bm_compress_std)->Name("compress_path/std_filesystem")->Arg(4)->Arg(32);
