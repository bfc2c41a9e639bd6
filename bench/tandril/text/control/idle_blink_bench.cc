// Idle cost of a blinking caret: the context switches per minute of every
// thread of a focused editor window that only blinks, in the text control
// (text_host) against gedit, with the desktop's blink time for both. A peer
// that is not installed is skipped.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string const keymap = CORVANE_SOURCE_DIR "/packages/Default/Default.corvane-keymap";
constexpr int watched_seconds = 20;

test_support::display_rig* blinking_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

// Voluntary and involuntary switches of all the process's threads.
long context_switches(pid_t pid) {
    long total = 0;
    std::string const tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return -1;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string key;
        long count = 0;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                status >> count;
                total += count;
            }
        }
    }
    closedir(folder);
    return total;
}

void bm_idle(benchmark::State& state, std::vector<std::string> argv, char const* ready) {
    test_support::display_rig* rig = blinking_rig();
    if (!rig->error().empty()) {
        state.SkipWithError(rig->error().c_str());
        return;
    }
    if (argv[0].front() != '/') {
        std::string const found = test_support::find_program(argv[0]);
        if (found.empty()) {
            state.SkipWithError((argv[0] + " is not installed").c_str());
            return;
        }
        argv[0] = found;
    }
    test_support::temporary_folder folder;
    std::string const file = folder.path() + "/shown.txt";
    if (FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fputs("int main(void) { return 0; }\n", out);
        std::fclose(out);
    }
    argv.push_back(file);
    for (auto _ : state) {
        test_support::child_process child(argv, rig->environment());
        if (!child.started() || (ready && !child.wait_for_output(ready, 20000))) {
            state.SkipWithError("the program did not start");
            return;
        }
        // Past the start-up's own work.
        sleep(3);
        long const before = context_switches(child.process_id());
        sleep(watched_seconds);
        long const after = context_switches(child.process_id());
        state.counters["wakeups_per_minute"] = static_cast<double>(after - before) * 60 / watched_seconds;
    }
}

void bm_ours(benchmark::State& s) { bm_idle(s, {TEXT_HOST, keymap}, "ready\n"); }
void bm_gedit(benchmark::State& s) { bm_idle(s, {"gedit", "--new-window", "-s"}, nullptr); }

int const registrations = [] {
    for (auto const& [name, body] :
         {std::pair{"idle_blinking/ours", &bm_ours}, std::pair{"idle_blinking/gedit", &bm_gedit}})
        benchmark::RegisterBenchmark(name, body)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    return 0;
}();

}  // namespace
