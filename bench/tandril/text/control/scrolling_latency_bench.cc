// Scrolling as the screen shows it: a wheel notch and a Page Down, each an
// XTEST event to the damage it causes, in the text control (text_host, in
// its scroll area) against gvim and gedit, on files of 10,000 and 1,000,000
// lines. The harness times 200 events; medians and 90th percentiles are
// reported. A peer that is not installed is skipped.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/damage_timings.h"
#include "tests/support/display_rig.h"
#include "tests/support/latency_files.h"

namespace {

std::string const keymap = CORVANE_SOURCE_DIR "/packages/Default/Default.corvane-keymap";

test_support::display_rig* scrolling_rig() {
    static std::unique_ptr<test_support::display_rig> started = std::make_unique<test_support::display_rig>();
    return started.get();
}

std::vector<std::string> ours() { return {TEXT_HOST, keymap}; }
std::vector<std::string> gvim() { return {"gvim", "-f", "-n", "-u", "NONE", "-U", "NONE", "-N"}; }
std::vector<std::string> gedit() { return {"gedit", "--new-window", "-s"}; }

// The rig's window manager centres new windows on its 1280 x 1024 screen,
// so its middle lies inside each program's text.
std::vector<std::string> const over_the_text{"640", "512"};

void bm_scroll(benchmark::State& state, bool wheel, int lines, std::vector<std::string> program) {
    std::string const file = test_support::c_lines_file(lines);
    if (file.empty()) {
        state.SkipWithError("the file to scroll could not be made");
        return;
    }
    program.push_back(file);
    if (wheel) {
        test_support::time_by_damage(state, scrolling_rig(), DAMAGE_TIMING, "wheel", 200, program, over_the_text);
    } else {
        test_support::time_by_damage(state, scrolling_rig(), DAMAGE_TIMING, "pages", 200, program);
    }
}

void registered(char const* name, bool wheel, int lines, std::vector<std::string> (*program)()) {
    benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { bm_scroll(s, wheel, lines, program()); })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

int const registrations = [] {
    for (bool wheel : {true, false}) {
        for (int lines : {10000, 1000000}) {
            std::string const event = wheel ? "wheel_to_damage/" : "page_down_to_damage/";
            std::string const size = "/" + std::to_string(lines) + "_lines";
            for (auto const& [name, program] : {std::pair{"ours", &ours}, std::pair{"gvim", &gvim},
                                                std::pair{"gedit", &gedit}}) {
                // CASE/IMPL/ARGS, as the benchmark runner pairs them; Google
                // Benchmark keeps its own copy of the name.
                registered((event + name + size).c_str(), wheel, lines, program);
            }
        }
    }
    return 0;
}();

}  // namespace
