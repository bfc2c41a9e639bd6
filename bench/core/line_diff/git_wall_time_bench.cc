// diff_lines against `git diff --no-index -U0` on the same files in tmpfs,
// run alternately in one loop so that both see the same machine state. Our
// time includes reading both files; git's is its whole process. Reported as
// median and 90th percentile of each, and their ratio.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/core/line_diff/source_pairs.h"
#include "core/line_diff/line_diff.h"

// POSIX leaves this declaration to the program. It is passed on so that git runs with this
// process's environment.
extern char** environ;

namespace {

using line_diff_bench::pair_case;
using clock_type = std::chrono::steady_clock;

// A file that cannot be opened yields an empty string, not an error.
std::string read_all(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before anyone reads it.
void write_all(std::string const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the command with its output thrown away; false when it cannot start.
bool run_quietly(std::vector<std::string> const& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from arguments, which outlives the spawn. The cast only satisfies the
    // signature, and the null added below ends the list.
    for (std::string const& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected, so git's error messages still reach the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Looks the command up in PATH. Failure comes back as a nonzero error number, not through
    // errno.
    int const failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // With --no-index git exits with 1 when the files differ, which is the expected result here,
    // and with 0 when they match. Higher codes and death by a signal count as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

// Takes a copy, so sorting leaves the caller's samples in order. The index is rounded down: of 21
// samples, 0.5 picks index 10 and 0.9 picks index 18. The list must not be empty, since size() - 1
// would wrap around.
double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

void bm_against_git(benchmark::State& state, pair_case c, zgit::diff_algorithm algorithm, char const* option) {
    std::string const folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // The process id keeps runs going on at the same time from overwriting each other's files.
    std::string const old_path = folder + "/corvane_line_diff_old_" + std::to_string(getpid());
    std::string const new_path = folder + "/corvane_line_diff_new_" + std::to_string(getpid());
    line_diff_bench::source_pair const pair = line_diff_bench::make_source_pair(c.changed_percent, c.repeated);
    write_all(old_path, pair.old_text);
    write_all(new_path, pair.new_text);
    // Turning autocrlf off keeps a user's setting from making git convert line endings, work that
    // our side does not do.
    std::vector<std::string> git = {"git", "-c", "core.autocrlf=false", "diff", "--no-index", "--no-color", "-U0"};
    if (option) git.push_back(option);
    git.push_back(old_path);
    git.push_back(new_path);

    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto const start = clock_type::now();
        size_t const hunks = zgit::diff_lines(read_all(old_path), read_all(new_path), algorithm).size();
        benchmark::DoNotOptimize(hunks);
        // Ends our span and begins git's, so nothing between the two goes uncounted. The
        // framework's own time covers both, which is why the separate figures are reported as
        // counters.
        auto const middle = clock_type::now();
        if (!run_quietly(git)) {
            state.SkipWithError("git did not run");
            // Breaking out rather than returning lets the two files be removed below. Neither list
            // gets a sample from the failed round, so they stay equally long.
            break;
        }
        auto const end = clock_type::now();
        ours.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        theirs.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
    }
    unlink(old_path.c_str());
    unlink(new_path.c_str());
    // Happens when git fails in the first round; quantile needs at least one sample.
    if (ours.empty()) return;
    state.counters["ours_median_ms"] = quantile(ours, 0.5);
    state.counters["ours_p90_ms"] = quantile(ours, 0.9);
    state.counters["git_median_ms"] = quantile(theirs, 0.5);
    state.counters["git_p90_ms"] = quantile(theirs, 0.9);
    // Below 1 means that our median is the shorter one.
    state.counters["ratio_ours_git"] = quantile(ours, 0.5) / quantile(theirs, 0.5);
}

// The initializer runs during static initialization, before main, and registers each algorithm
// with each file pair. The integer exists only to make that happen. Names read like
// against_git_myers/ followed by the pair's name, and a null option leaves git on its default
// algorithm.
int const registered = [] {
    struct algorithm_case {
        char const* name;
        zgit::diff_algorithm algorithm;
        char const* option;
    };
    algorithm_case const algorithms[] = {{"myers", zgit::diff_algorithm::myers, nullptr},
                                         {"patience", zgit::diff_algorithm::patience, "--patience"},
                                         {"histogram", zgit::diff_algorithm::histogram, "--histogram"}};
    for (algorithm_case const& a : algorithms) {
        for (pair_case const& c : line_diff_bench::pair_cases) {
            benchmark::RegisterBenchmark((std::string("against_git_") + a.name + "/" + c.name).c_str(), bm_against_git,
                                         c, a.algorithm, a.option)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(21);
        }
    }
    return 0;
}();

}  // namespace
