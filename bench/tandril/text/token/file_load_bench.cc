// Loading a file into a usable token storage (read, detect, decode, lex,
// on a reader thread, handed back to the main thread) against cat and iconv
// reading the same file into /dev/null. The counter peak_mb is the resident
// memory the load added at its peak, the most over the iterations, since the
// allocator reuses what earlier iterations freed; for a tool, its whole peak.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/tempfile.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/core/run_queue_until.h"

extern char** environ;

namespace {

std::unique_ptr<tempfile> const& bench_folder() {
    static std::unique_ptr<tempfile> const folder(create_tempdir());
    return folder;
}

// Source-like lines with some text outside ASCII, about `megabytes` MB of
// UTF-8; UTF-16 LE doubles most of it. Made once per size and encoding.
std::string const& file_of(int megabytes, bool utf16) {
    static std::string paths[2][101];
    std::string& path = paths[utf16][megabytes];
    if (!path.empty()) return path;
    std::string text;
    size_t const size = size_t(megabytes) * 1024 * 1024;
    text.reserve(size + 128);
    unsigned int state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text.append(4 * ((state >> 20) % 8), ' ');
        // Numbered names, so that interning shares only part of the runs.
        std::string const number = std::to_string((state >> 8) % 100000);
        text += (state >> 16) % 5 ? "value_" + number + " = compute(index, \"Grüße\", " + number + "); // Größe\n"
                                  : "return [текст_" + number + ", 名前];\n";
    }
    std::string bytes;
    if (!utf16) {
        bytes = std::move(text);
    } else {
        std::u32string const wide = convert_utf8_to_utf32(substring(text));
        bytes.reserve(wide.size() * 2);
        for (char32_t c : wide) {
            bytes += char(c & 0xFF);
            bytes += char(c >> 8);
        }
    }
    path = std::string(bench_folder()->path()) + (utf16 ? "/utf16_" : "/utf8_") + std::to_string(megabytes);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

long status_kb(char const* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t const n = std::char_traits<char>::length(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
    return 0;
}

// Resets the peak resident size to the current one.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class bench_source : public FileBufferSource {
public:
    using FileBufferSource::FileBufferSource;
    std::unique_ptr<TokenStorage> storage;
    bool done = false;

protected:
    text_encoding fallback_encoding_of(TextBuffer*) override { return encoding_windows_1252; }
    void finish_load(TextBuffer*, std::unique_ptr<TokenStorage> loaded) override {
        storage = std::move(loaded);
        done = true;
    }
};

void bm_load_ours(benchmark::State& state, bool utf16) {
    init_core();
    open_file_read_gate();
    std::string const& path = file_of(int(state.range(0)), utf16);
    SP<SyntaxHandle> plain(new SyntaxHandle("Packages/Text/Plain text.corvane-syntax", "Plain Text"));
    double peak_kb = 0;
    for (auto _ : state) {
        bench_source source(path, 0, 16777216);
        reset_peak();
        long const before = status_kb("VmRSS:");
        source.load(nullptr, std::make_unique<TokenStorage>(plain));
        if (!run_until(&px_main_work_queue(), [&] { return source.done; }) || !source.storage) {
            state.SkipWithError("the load did not complete");
            break;
        }
        peak_kb = std::max(peak_kb, double(status_kb("VmHWM:") - before));
        benchmark::DoNotOptimize(source.storage->size());
    }
    state.counters["peak_mb"] = peak_kb / 1024;
}

// Runs the command with its output going to /dev/null; false when it did
// not start or failed.
bool run_quietly(std::vector<std::string> const& command) {
    std::vector<char*> argv;
    for (std::string const& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    bool const started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command's peak resident size in kB through time(1), since a child
// spawned from this process inherits the record of its size; 0 without it.
double peak_kb_of(std::vector<std::string> command) {
    std::string const report = std::string(bench_folder()->path()) + "/peak";
    command.insert(command.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
    if (access("/usr/bin/time", X_OK) != 0 || !run_quietly(command)) return 0;
    double kb = 0;
    std::ifstream(report) >> kb;
    return kb;
}

// Runs the tool on the file with its output going to /dev/null.
void bm_tool(benchmark::State& state, bool utf16, std::vector<std::string> tool) {
    tool.push_back(file_of(int(state.range(0)), utf16));
    for (auto _ : state) {
        if (!run_quietly(tool)) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    state.counters["peak_mb"] = peak_kb_of(tool) / 1024;
}

void bm_utf8_ours(benchmark::State& state) { bm_load_ours(state, false); }
void bm_utf8_cat(benchmark::State& state) { bm_tool(state, false, {"cat"}); }
void bm_utf8_iconv(benchmark::State& state) { bm_tool(state, false, {"iconv", "-f", "UTF-8", "-t", "UTF-32LE"}); }
void bm_utf16_ours(benchmark::State& state) { bm_load_ours(state, true); }
void bm_utf16_cat(benchmark::State& state) { bm_tool(state, true, {"cat"}); }
void bm_utf16_iconv(benchmark::State& state) {
    bm_tool(state, true, {"iconv", "-f", "UTF-16LE", "-t", "UTF-32LE"});
}

// 1, 10 and 100 MB.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(bm_utf8_ours)->Name("file_load_utf8/ours")->Apply(sizes);
BENCHMARK(bm_utf8_cat)->Name("file_load_utf8/cat")->Apply(sizes);
BENCHMARK(bm_utf8_iconv)->Name("file_load_utf8/iconv")->Apply(sizes);
BENCHMARK(bm_utf16_ours)->Name("file_load_utf16/ours")->Apply(sizes);
BENCHMARK(bm_utf16_cat)->Name("file_load_utf16/cat")->Apply(sizes);
BENCHMARK(bm_utf16_iconv)->Name("file_load_utf16/iconv")->Apply(sizes);
