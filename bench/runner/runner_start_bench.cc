// From starting plugin_runner-3.14 to its request 1 (Python initialised,
// corvane imported), against starting `python3.11 -S -c pass` to its exit,
// in the same run. Each reports the median and 99th percentile of single
// starts.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"

namespace {

namespace fs = std::filesystem;

// Sorts the caller's vector in place, then picks by index without interpolating. With 40 samples
// the median is index 20, the 21st smallest, and 40 * 99 / 100 gives index 39, so the 99th
// percentile is simply the slowest start. An empty vector sets no counters.
void report_percentiles(benchmark::State& state, std::vector<double>& latencies) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
}

// The strings are taken by value, so the child owns writable storage for the pointers in argv
// until execv replaces it. execv does not search PATH, so the first argument must be a path.
pid_t spawn(std::vector<std::string> arguments) {
    pid_t const child = fork();
    if (child == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the benchmark.
        _exit(127);
    }
    return child;
}

void runner_start_to_ready(benchmark::State& state) {
    fs::path const root = fs::temp_directory_path() / ("runner_bench_" + std::to_string(getpid()));
    for (char const* folder : {"data", "local", "builtin"}) fs::create_directories(root / folder);
    shm_bundle::config(1);
    shm_bundle* bundle = shm_bundle::init(0);
    std::vector<double> latencies;
    for (auto _ : state) {
        std::string error;
        if (!create_runner_channels(bundle, unsigned(getpid()), "-3.14", &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // The clock starts once the channels exist, so a sample covers fork, exec and start-up but
        // not channel creation.
        int64_t const started = time_now_microseconds();
        pid_t const runner = spawn({RUNNER_PATH, std::to_string(getpid()), "/bin/true", "", "false",
                                    (root / "data").string(), (root / "local").string(),
                                    (root / "builtin").string()});
        string_buffer message;
        bool const ready = shm_read(bundle->async_read_channel, &message, 10, 0);
        latencies.push_back(double(time_now_microseconds() - started) / 1000.0);
        uint32_t const shutdown = 1;
        if (ready) shm_write(bundle->write_channel, &shutdown, sizeof shutdown);
        // Reaping the runner comes before destroying the channels, and both before the next round,
        // which creates channels under the same process id and suffix.
        waitpid(runner, nullptr, 0);
        destroy_runner_channels(bundle, unsigned(getpid()), "-3.14");
        if (!ready) {
            state.SkipWithError("the runner sent no request 1");
            break;
        }
    }
    report_percentiles(state, latencies);
    fs::remove_all(root);
}

void python_start_peer(benchmark::State& state) {
    std::vector<double> latencies;
    for (auto _ : state) {
        int64_t const started = time_now_microseconds();
        pid_t const python = spawn({"/usr/bin/python3.11", "-S", "-c", "pass"});
        waitpid(python, nullptr, 0);
        latencies.push_back(double(time_now_microseconds() - started) / 1000.0);
    }
    report_percentiles(state, latencies);
}

}  // namespace

// The library's own time column spans the whole loop body, channel set-up and shutdown included;
// the counters hold the start latency alone.
BENCHMARK(runner_start_to_ready)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(python_start_peer)->Iterations(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
