// Typing in the whole program as the screen shows it, through the XDamage
// harness (bench/platform/window/peers/damage_timing.c): an XTEST key to the
// damage it causes, 200 keys in a window showing a small file.
// - key_to_damage/plugins_on: both runners (3.3 and 3.14) up, each with a
//   plug-in whose on_modified and on_selection_modified do nothing (the
//   first on_modified leaves a mark, which shows the plug-ins heard the
//   keys);
// - key_to_damage/plugins_off: the same program, packages and file, started
//   from a folder that holds no runner programs, so no runner starts and no
//   event is sent: the editor with plug-ins off.
// The case that runs second shows plugins_on divided by plugins_off for the
// median, the 95th and the 99th percentile.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

test_support::display_rig* display() {
    static auto* started = new test_support::display_rig();
    return started;
}

std::string listener_module(char const* version) {
    return std::string("import os\nimport corvane\n\n_heard = [False]\n\n\n"
                       "class NoopListener(corvane.EventListener):\n"
                       "    def on_modified(self, view):\n"
                       "        if not _heard[0]:\n"
                       "            _heard[0] = True\n"
                       "            open(os.path.join(os.path.expanduser(\"~\"), \"heard-") +
           version + "\"), \"w\").close()\n\n"
                     "    def on_selection_modified(self, view):\n"
                     "        pass\n";
}

// A HOME with one no-op listener package a runner, and the file to type in.
struct home_folder {
    home_folder() {
        fs::path const user = fs::path(home.path()) / ".config/corvane-text/Packages";
        fs::create_directories(user / "User");
        for (char const* version : {"3.3", "3.14"}) {
            fs::path const folder = user / (std::string("Noop") + (version[2] == '3' ? "33" : "314"));
            fs::create_directories(folder);
            std::ofstream(folder / ".python-version") << version << "\n";
            std::ofstream(folder / "noop_listener.py") << listener_module(version);
        }
        file = home.path() + "/typed.c";
        std::ofstream(file) << "int main(void)\n{\n    return 0;\n}\n";
    }
    bool heard(char const* version) const { return fs::exists(fs::path(home.path()) / (std::string("heard-") + version)); }

    test_support::temporary_folder home;
    std::string file;
};

// The program's folder again, without the runner programs: a link to the
// program (its folder is where it looks for runners) and to everything else
// it reads beside itself.
struct runnerless_folder {
    runnerless_folder() {
        fs::path const bin = fs::path(CORVANE_TEXT).parent_path();
        std::error_code failed;
        for (fs::directory_entry const& entry : fs::directory_iterator(bin)) {
            std::string const name = entry.path().filename().string();
            if (name.rfind("plugin_runner", 0) == 0) continue;
            fs::path const to = fs::path(folder.path()) / name;
            if (name == "corvane_text") {
                fs::create_hard_link(entry.path(), to, failed);
                if (failed) fs::copy_file(entry.path(), to, failed);
            } else {
                fs::create_directory_symlink(entry.path(), to, failed);
                if (failed) fs::create_symlink(entry.path(), to, failed);
            }
            if (failed) error = name + ": " + failed.message();
        }
    }
    std::string program() const { return folder.path() + "/corvane_text"; }

    test_support::temporary_folder folder;
    std::string error;
};

struct figures {
    double median = 0, p95 = 0, p99 = 0;
};

void show_ratio(benchmark::State& state, bool plugins_on) {
    static std::map<bool, figures> kept;
    auto const counter = [&](char const* name) {
        auto const found = state.counters.find(name);
        return found == state.counters.end() ? 0.0 : double(found->second);
    };
    kept[plugins_on] = {counter("median_ms"), counter("p95_ms"), counter("p99_ms")};
    if (kept.size() < 2 || kept[false].median <= 0 || kept[false].p95 <= 0 || kept[false].p99 <= 0) return;
    state.counters["on_over_off_median"] = kept[true].median / kept[false].median;
    state.counters["on_over_off_p95"] = kept[true].p95 / kept[false].p95;
    state.counters["on_over_off_p99"] = kept[true].p99 / kept[false].p99;
}

void bm_keys(benchmark::State& state, bool plugins_on) {
    if (!display()->error().empty()) {
        state.SkipWithError(display()->error().c_str());
        return;
    }
    static runnerless_folder const off;
    if (!plugins_on && !off.error.empty()) {
        state.SkipWithError(("no runner-less folder: " + off.error).c_str());
        return;
    }
    home_folder const home;
    std::string const program = plugins_on ? std::string(CORVANE_TEXT) : off.program();
    test_support::time_by_damage(state, display(), DAMAGE_TIMING, "keys", 200,
                                 {"env", "HOME=" + home.home.path(), program, "--multiinstance", home.file});
    if (plugins_on && !(home.heard("3.3") && home.heard("3.14"))) {
        state.SkipWithError("the plug-ins did not hear the keys (not online before the typing began)");
        return;
    }
    if (!plugins_on && (home.heard("3.3") || home.heard("3.14"))) {
        state.SkipWithError("a plug-in heard the keys with plug-ins off");
        return;
    }
    show_ratio(state, plugins_on);
}

}  // namespace

int main(int argc, char** argv) {
    for (bool on : {true, false}) {
        benchmark::RegisterBenchmark(on ? "key_to_damage/plugins_on" : "key_to_damage/plugins_off",
                                     [on](benchmark::State& s) { bm_keys(s, on); })
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    return run_benchmarks_interleaved(argc, argv);
}
