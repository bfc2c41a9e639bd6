// The label suffixes of 1,000 tabs of one group whose files share one name
// in different folders; the peer is the layout model's Python computing the
// same suffixes for the same paths, timed inside Python.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"

namespace {

// Times how long a group takes to recompute the label suffixes of 1,000 equally named tabs, next
// to a Python model doing the same. The C++ side builds its list once, then clears the stored
// suffixes and times update_label_suffixes alone. The Python side collects its samples in one
// child process on first use and replays them, one for each iteration.
constexpr int tab_count = 1000;

// The m folder makes each path unique while the file name stays equal: 8 gives
// /home/user/projects/p1/src/m8/lib/x.txt. The Python script formats the same pattern itself, so a
// change here must be made there too.
std::string path_of(int i) {
    return "/home/user/projects/p" + std::to_string(i % 7) + "/src/m" + std::to_string(i) + "/lib/x.txt";
}

struct suffix_fixture {
    suffix_fixture() {
        list->set_group_count(1);
        // One batch: the suffixes are computed once, at its end.
        list->begin_change();
        for (int i = 0; i < tab_count; ++i) {
            list->group_at(0)->insert_sheet(SP<sheet>(new sheets_test::fake_sheet("x.txt", path_of(i))), false, i,
                                            false);
        }
        list->end_change();
    }
    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
};

void label_suffixes_of_1000_equal_names(benchmark::State& state) {
    // Static because the function is entered again for each repetition; the 1,000 tabs are
    // inserted only on the first.
    static suffix_fixture fixture;
    sheet_list::group& group = *fixture.list->group_at(0);
    for (auto _ : state) {
        // Cleared first, so every run stores every suffix.
        for (SP<sheet> const& s : group.tabs()) s->set_label_suffix("");
        auto const start = std::chrono::steady_clock::now();
        group.update_label_suffixes();
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(group.tab(0)->label_suffix().begin);
        state.SetIterationTime(took.count());
    }
}

std::vector<double> model_seconds(int runs) {
    // The tab count is spliced into the text, while the model's folder and the number of runs
    // arrive as argv[1] and argv[2].
    std::string const script =
        "import sys, time\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "import sheet_list_model as m\n"
        "owner = m.SheetList()\n"
        "owner.set_count(1)\n"
        "g = owner.groups[0]\n"
        "g.begin()\n"
        "for i in range(" + std::to_string(tab_count) + "):\n"
        "    g.insert(m.Sheet('s%d' % i, '/home/user/projects/p%d/src/m%d/lib/x.txt' % (i % 7, i)), False, i)\n"
        "g.end()\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    for t in g.tabs:\n"
        "        t.suffix = ''\n"
        "    start = time.perf_counter()\n"
        "    g.labels()\n"
        "    print(time.perf_counter() - start)\n";
    std::istringstream lines(test_support::run_command(
        {"python3", "-c", script, test_support::source_dir() + "/tests/app/window/sheets", std::to_string(runs)})
                                 .out);
    std::vector<double> seconds;
    // Reading stops at the first token that is not a number, so a child that prints nothing yields
    // an empty vector.
    for (double s; lines >> s;) seconds.push_back(s);
    return seconds;
}

void python_model_peer(benchmark::State& state) {
    // The 30 samples match the 30 repetitions registered below, one for each.
    static std::vector<double> const seconds = model_seconds(30);
    if (seconds.empty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    // Kept across repetitions so that each takes the next sample; a 31st would wrap to the first.
    // The empty check above also keeps the modulo from dividing by zero.
    static std::size_t next = 0;
    for (auto _ : state) state.SetIterationTime(seconds[next++ % seconds.size()]);
}

}  // namespace

BENCHMARK(label_suffixes_of_1000_equal_names)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 30);
});
BENCHMARK(python_model_peer)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 30);
});
