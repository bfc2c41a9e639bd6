// Saving a large document: our atomic save (temporary file, flush to the
// disk, rename) against cp of the same bytes, which neither syncs nor
// renames.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/run_process.h"
#include "core/tempfile.h"
#include "tandril/text/token/encoding/file_out_stream.h"

namespace {

constexpr size_t document_size = 100 * 1024 * 1024;

// Lines of varying length, like source text.
std::string const& document() {
    // Built on the first call and kept, so both cases save the same bytes.
    static std::string const text = [] {
        std::string out;
        out.reserve(document_size);
        unsigned int state = 12345;
        while (out.size() < document_size) {
            // Unsigned arithmetic wraps, and the fixed seed gives the same text every time. With
            // 32 bits the first step turns 12345 into 3554416254, which gives a line of 20 + 56 =
            // 76 letters, all w. Lines hold 20 to 79 letters before their break.
            state = state * 1103515245u + 12345u;
            out.append(20 + (state >> 16) % 60, char('a' + (state >> 8) % 26));
            out += '\n';
        }
        // The last line can overshoot by up to 79 bytes. Cutting it back makes the size exact, so
        // the text may end without a line break.
        out.resize(document_size);
        return out;
    }();
    return text;
}

std::unique_ptr<tempfile> const& bench_folder() {
    static std::unique_ptr<tempfile> const folder(create_tempdir());
    return folder;
}

void bm_save_ours(benchmark::State& state) {
    std::string const& text = document();
    std::string const path = std::string(bench_folder()->path()) + "/ours.txt";
    // The temporary stream closes at the end of this statement, so even the first save finds an
    // existing file at the path.
    std::ofstream(path) << "old";
    for (auto _ : state) {
        FileOutStream stream(path, file_out_atomic);
        stream.write(text.data(), text.size());
        std::string error;
        int code = 0;
        if (!stream.commit(&error, &code)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void bm_save_cp(benchmark::State& state) {
    std::string const& text = document();
    std::string const source = std::string(bench_folder()->path()) + "/source.txt";
    std::string const target = std::string(bench_folder()->path()) + "/cp.txt";
    std::ofstream(source, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    // The array borrows the two path strings, which outlive the loop, and ends in a null pointer.
    char const* argv[] = {"cp", "--", source.c_str(), target.c_str(), nullptr};
    for (auto _ : state) {
        auto copied = run_process("cp", argv, substring(""), process_environment(), nullptr, spawn_search_path);
        if (!copied.ok() || copied->exit_status != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

// Real time is needed because cp works in a child process and our save waits for the disk, and
// this process's CPU time shows neither.
BENCHMARK(bm_save_ours)->Name("save_100mb/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bm_save_cp)->Name("save_100mb/cp")->Unit(benchmark::kMillisecond)->UseRealTime();
