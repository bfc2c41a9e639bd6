// Idle cost of a blinking caret: the wake-ups per minute of every thread of
// a focused editor window that only blinks, in the text control
// (text_host) against gedit. Both read one GTK settings file: the same blink
// time, and a blink time-out past the watched window, since the peer would
// otherwise stop blinking ten seconds after its start and be measured idle.
// A peer that is not installed is skipped.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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
// The desktop's usual blink time, in milliseconds.
constexpr int blink_time_ms = 1200;
// Ours, for the peer's ratio; negative until measured or when skipped.
double ours_per_minute = -1;

test_support::display_rig* blinking_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

// The voluntary switches of each of the process's threads: each is a sleep
// that something then woke. Involuntary ones are preemptions, which only
// count how busy the machine is.
std::map<std::string, long> voluntary_switches(pid_t pid) {
    std::map<std::string, long> counts;
    std::string const tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return counts;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string key;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:") status >> counts[entry->d_name];
        }
    }
    closedir(folder);
    return counts;
}

// The switches made between the two samples by the threads alive at the
// second. A thread that ended meanwhile is left out rather than subtracted,
// so the figure never goes down when a worker thread goes.
long switches_between(std::map<std::string, long> const& before, std::map<std::string, long> const& after) {
    long total = 0;
    for (auto const& [thread, count] : after) {
        auto const earlier = before.find(thread);
        total += count - (earlier == before.end() ? 0 : earlier->second);
    }
    return total;
}

// The GTK settings both programs read, under XDG_CONFIG_HOME.
void write_blink_settings(std::string const& config_home) {
    std::filesystem::create_directories(config_home + "/gtk-3.0");
    std::ofstream(config_home + "/gtk-3.0/settings.ini")
        << "[Settings]\ngtk-cursor-blink=true\ngtk-cursor-blink-time=" << blink_time_ms
        << "\ngtk-cursor-blink-timeout=3600\n";
}

// The wake-ups a minute, also set as the counter; negative when skipped.
double bm_idle(benchmark::State& state, std::vector<std::string> argv, char const* ready) {
    double per_minute = -1;
    test_support::display_rig* rig = blinking_rig();
    if (!rig->error().empty()) {
        state.SkipWithError(rig->error().c_str());
        return -1;
    }
    if (argv[0].front() != '/') {
        std::string const found = test_support::find_program(argv[0]);
        if (found.empty()) {
            state.SkipWithError((argv[0] + " is not installed").c_str());
            return -1;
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
    std::string const config_home = folder.path() + "/config";
    write_blink_settings(config_home);
    test_support::environment_changes environment = rig->environment();
    environment.push_back("XDG_CONFIG_HOME=" + config_home);
    for (auto _ : state) {
        test_support::child_process child(argv, environment);
        if (!child.started() || (ready && !child.wait_for_output(ready, 20000))) {
            state.SkipWithError("the program did not start");
            return -1;
        }
        // Past the start-up's own work.
        sleep(3);
        std::map<std::string, long> const before = voluntary_switches(child.process_id());
        sleep(watched_seconds);
        std::map<std::string, long> const after = voluntary_switches(child.process_id());
        per_minute = static_cast<double>(switches_between(before, after)) * 60 / watched_seconds;
        state.counters["wakeups_per_minute"] = per_minute;
    }
    return per_minute;
}

void bm_ours(benchmark::State& s) { ours_per_minute = bm_idle(s, {TEXT_HOST, keymap}, "ready\n"); }
void bm_gedit(benchmark::State& s) {
    double const peer = bm_idle(s, {"gedit", "--new-window", "-s"}, nullptr);
    if (ours_per_minute > 0 && peer > 0) s.counters["ours_over_peer"] = ours_per_minute / peer;
}

int const registrations = [] {
    for (auto const& [name, body] :
         {std::pair{"idle_blinking/ours", &bm_ours}, std::pair{"idle_blinking/gedit", &bm_gedit}})
        benchmark::RegisterBenchmark(name, body)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    return 0;
}();

}  // namespace
