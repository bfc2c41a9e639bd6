// Loading a file into a usable token storage (read, detect, decode, lex,
// on a reader thread with the task pool lexing plain text, handed back to
// the main thread) against cat and iconv
// reading the same file into /dev/null, and on 100 MB of real source, in
// this process and as a process of its own, against iconv and vim in
// alternating runs. The counter peak_mb is the resident
// memory the load added at its peak, the most over the iterations, since the
// allocator reuses what earlier iterations freed; for a tool, its whole peak.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/core/pass_line.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "core/tempfile.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/source/kept_storage_source.h"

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

SP<SyntaxHandle> plain_text_syntax() {
    return SP<SyntaxHandle>(new SyntaxHandle("Packages/Text/Plain text.corvane-syntax", "Plain Text"));
}

// Loads the file into a plain-text storage; *peak_kb becomes the larger of
// itself and the resident memory the load added at its peak, *characters
// the storage's size and *held_bytes what the storage says it holds. False
// when the load did not complete.
bool load_once(std::string const& path, SP<SyntaxHandle> const& plain, double* peak_kb, int64_t* characters,
               double* held_bytes) {
    kept_storage_source source(path, 0, 16777216);
    reset_peak();
    long const before = status_kb("VmRSS:");
    source.load(nullptr, std::make_unique<TokenStorage>(plain));
    if (!run_until(&px_main_work_queue(), [&] { return source.done; }) || !source.storage) return false;
    *peak_kb = std::max(*peak_kb, double(status_kb("VmHWM:") - before));
    *characters = source.storage->size();
    *held_bytes = double(source.storage->allocated_bytes());
    return true;
}

void bm_load_ours(benchmark::State& state, bool utf16) {
    init_core();
    if (!global_task_pool()) init_task_pool();
    open_file_read_gate();
    std::string const& path = file_of(int(state.range(0)), utf16);
    SP<SyntaxHandle> const plain = plain_text_syntax();
    double peak_kb = 0;
    int64_t characters = 0;
    double held_bytes = 0;
    for (auto _ : state) {
        if (!load_once(path, plain, &peak_kb, &characters, &held_bytes)) {
            state.SkipWithError("the load did not complete");
            break;
        }
        benchmark::DoNotOptimize(characters);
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

// The bytes of distinct modules that went into python_source_file.
size_t& python_library_bytes() {
    static size_t bytes = 0;
    return bytes;
}

// About 100 MB of real source: the Python standard library's modules in
// UTF-8 concatenated, over again until the size is reached. The system's
// interpreter names the library, so that the file does not change with
// whichever python3 comes first on PATH; installed packages are not part of
// it. Since interning shares repeated runs, library_mb tells how much of
// the file is distinct. Empty when python3 or the library is missing.
std::string const& python_source_file() {
    static std::string path;
    if (!path.empty()) return path;
    std::string const python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    test_support::command_output const library = test_support::run_command(
        {python, "-c", "import sysconfig; print(sysconfig.get_paths()['stdlib'])"});
    std::string folder = library.out.substr(0, library.out.find('\n'));
    if (library.exit_status != 0 || folder.empty()) return path;
    std::vector<std::filesystem::path> modules;
    for (auto entry = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied);
         entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        std::string const leaf = entry->path().filename().string();
        if (entry->is_directory() && (leaf == "site-packages" || leaf == "dist-packages")) {
            entry.disable_recursion_pending();
        } else if (entry->is_regular_file() && entry->path().extension() == ".py") {
            modules.push_back(entry->path());
        }
    }
    std::sort(modules.begin(), modules.end());
    if (modules.empty()) return path;
    std::string const target = std::string(bench_folder()->path()) + "/python_source";
    std::ofstream out(target, std::ios::binary);
    size_t written = 0;
    for (size_t visited = 0; written < 100u * 1024 * 1024; ++visited) {
        std::ifstream in(modules[visited % modules.size()], std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The few modules in other encodings would make iconv stop.
        if (bytes.empty() || convert_utf8_to_utf32(substring(bytes)).empty()) continue;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        written += bytes.size();
        if (visited < modules.size()) python_library_bytes() += bytes.size();
    }
    path = target;
    return path;
}

// Processor seconds, user and system, of this process's threads or of its
// waited-for children.
double processor_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto const seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The wall time of the run; *processor gets the processor time it took,
// on this process's threads or on the children it waited for.
double seconds_of(std::function<bool()> const& run, bool* ok, int who, double* processor) {
    double const before = processor_seconds(who);
    auto const start = std::chrono::steady_clock::now();
    *ok = run() && *ok;
    double const wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *processor = processor_seconds(who) - before;
    return wall;
}

// Our load inside this process, the same load as a process of its own from
// start to exit, iconv into UTF-32 and vim opening and quitting, in turn
// within each iteration, so that all meet the same machine load. The
// counters are the medians and 90th percentiles in ms, of wall time and of
// processor time (ours on all our threads, a process's of its own), our
// process's time over each tool's at both against the goals (the tools are
// whole processes too), the load alone over vim's process, and our peak
// memory per character.
void bm_python_source_alternating(benchmark::State& state) {
    pass_lines goals(state);
    init_core();
    if (!global_task_pool()) init_task_pool();
    open_file_read_gate();
    std::string const& path = python_source_file();
    if (path.empty()) return state.SkipWithError("no Python standard library to read");
    SP<SyntaxHandle> const plain = plain_text_syntax();
    std::vector<std::string> const iconv = {"iconv", "-f", "utf-8", "-t", "utf-32", path};
    std::vector<std::string> const vim = {"vim", "--clean", "-es", "+qa", path};
    std::vector<std::string> const ours_process = {OPEN_FILE_AND_EXIT, path};
    std::vector<double> ours;
    std::vector<double> process_times;
    std::vector<double> process_processor;
    std::vector<double> iconv_times;
    std::vector<double> vim_times;
    std::vector<double> ours_processor;
    std::vector<double> vim_processor;
    double peak_kb = 0;
    int64_t characters = 0;
    double held_bytes = 0;
    bool ok = true;
    for (auto _ : state) {
        double processor = 0;
        ours.push_back(seconds_of([&] { return load_once(path, plain, &peak_kb, &characters, &held_bytes); }, &ok,
                                  RUSAGE_SELF, &processor));
        ours_processor.push_back(processor);
        process_times.push_back(seconds_of([&] { return run_quietly(ours_process); }, &ok, RUSAGE_CHILDREN, &processor));
        process_processor.push_back(processor);
        iconv_times.push_back(seconds_of([&] { return run_quietly(iconv); }, &ok, RUSAGE_CHILDREN, &processor));
        vim_times.push_back(seconds_of([&] { return run_quietly(vim); }, &ok, RUSAGE_CHILDREN, &processor));
        vim_processor.push_back(processor);
        if (!ok) return state.SkipWithError("a load or a tool failed");
    }
    for (std::size_t const percent : {50, 90}) {
        std::string const suffix = percent == 50 ? "" : "_p90";
        state.counters["ours_ms" + suffix] = at_percent(ours, percent) * 1e3;
        state.counters["iconv_ms" + suffix] = at_percent(iconv_times, percent) * 1e3;
        state.counters["vim_ms" + suffix] = at_percent(vim_times, percent) * 1e3;
        state.counters["ours_cpu_ms" + suffix] = at_percent(ours_processor, percent) * 1e3;
        state.counters["process_ms" + suffix] = at_percent(process_times, percent) * 1e3;
        state.counters["process_cpu_ms" + suffix] = at_percent(process_processor, percent) * 1e3;
        state.counters["vim_cpu_ms" + suffix] = at_percent(vim_processor, percent) * 1e3;
    }
    auto const over = [&](std::vector<double> const& mine, std::vector<double> const& theirs, std::size_t percent) {
        return at_percent(mine, percent) / at_percent(theirs, percent);
    };
    goals.add("over_vim", over(process_times, vim_times, 50), over(process_times, vim_times, 90), 1.5);
    goals.add("over_iconv", over(process_times, iconv_times, 50), over(process_times, iconv_times, 90), 2.5);
    state.counters["load_over_vim"] = over(ours, vim_times, 50);
    state.counters["load_over_vim_p90"] = over(ours, vim_times, 90);
    state.counters["bytes_per_char"] = peak_kb * 1024 / double(std::max<int64_t>(characters, 1));
    state.counters["held_per_char"] = held_bytes / double(std::max<int64_t>(characters, 1));
    state.counters["library_mb"] = double(python_library_bytes()) / 1e6;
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
BENCHMARK(bm_python_source_alternating)
    ->Name("file_load_python_source/ours_iconv_vim")
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
