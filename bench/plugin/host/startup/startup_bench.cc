// The program's start on the display rig until its log says "plugins
// loaded", from the process start:
// - to_plugins_loaded/20_packages: twenty small plug-in packages, ten for
//   each runner, each a module with a text command and an event listener;
// - to_plugins_loaded/no_packages: the same start with no plug-in package,
//   the runners loading nothing of the user's.
// Each case keeps one HOME for all its starts, so both start warm after
// the first. Each start is ended by the exit command a second start hands
// over, which stops the runners. At the end the program prints 20_packages divided by
// no_packages, for the median and the 90th percentile of all starts.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int start_timeout_ms = 60000;

test_support::display_rig* display() {
    static auto* started = new test_support::display_rig();
    return started;
}

std::string package_module(int n) {
    std::string const name = "Bench" + std::to_string(n);
    return "import corvane\n\n\nclass " + name + "InsertCommand(corvane.TextCommand):\n"
           "    def run(self, edit):\n        self.view.insert(edit, 0, \"" + name + "\")\n\n\n"
           "class " + name + "Listener(corvane.EventListener):\n    def on_activated(self, view):\n        pass\n";
}

// A HOME with `packages` plug-in packages and a file to open.
struct home_folder {
    explicit home_folder(int packages) {
        std::filesystem::path const user = std::filesystem::path(home.path()) / ".config/corvane-text/Packages";
        std::filesystem::create_directories(user / "User");
        for (int n = 0; n < packages; ++n) {
            std::filesystem::path const folder = user / ("Bench" + std::to_string(n));
            std::filesystem::create_directories(folder);
            std::ofstream(folder / ".python-version") << (n % 2 ? "3.14" : "3.3") << "\n";
            std::ofstream(folder / ("bench" + std::to_string(n) + ".py")) << package_module(n);
        }
        file = home.path() + "/f.txt";
        std::ofstream(file) << "line\n";
    }
    test_support::temporary_folder home;
    std::string file;
};

// Every start's seconds, by the number of packages.
std::map<int, std::vector<double>>& start_seconds() {
    static std::map<int, std::vector<double>> seconds;
    return seconds;
}

double percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
}

void bm_start(benchmark::State& state, int packages) {
    if (!display()->error().empty()) {
        state.SkipWithError(display()->error().c_str());
        return;
    }
    static std::map<int, std::unique_ptr<home_folder>> homes;
    std::unique_ptr<home_folder>& home = homes[packages];
    if (!home) home = std::make_unique<home_folder>(packages);
    test_support::environment_changes environment = display()->environment();
    environment.push_back("HOME=" + home->home.path());
    for (auto _ : state) {
        auto const started = std::chrono::steady_clock::now();
        test_support::child_process editor({CORVANE_TEXT, "--detached", "--debug", home->file}, environment);
        if (!editor.wait_for_output("plugins loaded", start_timeout_ms)) {
            state.SkipWithError(("no \"plugins loaded\": " + editor.out() + editor.err()).c_str());
            return;
        }
        double const taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(taken);
        start_seconds()[packages].push_back(taken);
        // A second start hands the exit over; the runners stop with it.
        test_support::run_child({CORVANE_TEXT, "--command", "exit"}, environment);
        editor.finish(start_timeout_ms);
    }
}

void register_case(char const* name, int packages) {
    benchmark::RegisterBenchmark(name, [packages](benchmark::State& state) { bm_start(state, packages); })
        ->UseManualTime()
        ->Iterations(1)
        ->Apply([](benchmark::internal::Benchmark* b) { with_median_and_tail(b, benchmark::kMillisecond, 10); });
}

}  // namespace

int main(int argc, char** argv) {
    register_case("to_plugins_loaded/20_packages", 20);
    register_case("to_plugins_loaded/no_packages", 0);
    int const status = run_benchmarks_interleaved(argc, argv);
    std::vector<double> const& ours = start_seconds()[20];
    std::vector<double> const& bare = start_seconds()[0];
    if (!ours.empty() && !bare.empty()) {
        std::printf("20_packages / no_packages: median %.3f (%.0f / %.0f ms), p90 %.3f (%.0f / %.0f ms)\n",
                    percentile(ours, 0.5) / percentile(bare, 0.5), percentile(ours, 0.5) * 1e3,
                    percentile(bare, 0.5) * 1e3, percentile(ours, 0.9) / percentile(bare, 0.9),
                    percentile(ours, 0.9) * 1e3, percentile(bare, 0.9) * 1e3);
    }
    return status;
}
