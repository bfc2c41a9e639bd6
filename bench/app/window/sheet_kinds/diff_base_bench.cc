// The diff base of a 10 MB tracked file, switched between the index's and
// HEAD's blob so every round looks the file up, reads and decodes its blob
// and the buffer measures its text against it: the whole round on the wall
// clock, and the main thread's share of it as its own CPU time while it
// blocks in the loop.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/utf_conversions.h"
#include "platform/px_init.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/median_and_tail.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/zgit/files/git_fixture.h"
#include "tests/zgit/status/status_harness.h"
#include "vcs/git_repo_registry.h"

namespace {

constexpr int repetitions = 15;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Blocks in the loop until `done` holds; false after 30 s.
template <class F>
bool wait_in_loop(F const& done) {
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

// Ten megabytes of lines, every thousandth one marked with the tag, as
// versions of a file differ by a few edits.
std::string ten_megabytes(char const* tag) {
    std::string text;
    for (int i = 0; text.size() < (10u << 20); ++i) {
        text += "line " + std::to_string(i) + (i % 1000 == 0 ? std::string(" ") + tag : std::string()) + "\n";
    }
    return text;
}

struct diff_base_fixture {
    diff_base_fixture() {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        int argc = 1;
        char name[] = "diff_base_bench";
        char* args[] = {name, nullptr};
        char** argv = args;
        started = px_init("Corvane Text", "org.corvane.text", &argc, &argv, true);
        zgit_test::init_repo(f, "r");
        f.write("r/big.txt", ten_megabytes("committed"));
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "one"});
        f.write("r/big.txt", ten_megabytes("staged"));
        f.git_ok("r", {"add", "big.txt"});
        head_id = f.git_ok("r", {"rev-parse", "HEAD:big.txt"}).substr(0, 40);
        index_id = f.git_ok("r", {"rev-parse", ":big.txt"}).substr(0, 40);
        b.buffer->insert(0, convert_utf8_to_utf32(substring(ten_megabytes("working"))), true, true);
        base = SP<text_sheet_diff_base>(new text_sheet_diff_base(f.path("r/big.txt"), b.buffer));
        b.buffer->add_reference_listener(this, [this] { ++installs; });
        registry = SP<git_repo_registry>(new git_repo_registry(&file_system));
        registry->watch_sheet(base->proxy(), nullptr);
        bound = wait_in_loop([this] { return registry->pending_requests() == 0 && base->proxy()->repo(); });
        if (bound) {
            SP<git_repo> const repo = base->proxy()->repo();
            bound = wait_in_loop([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); });
        }
        base->refresh();
        bound = bound && wait_in_loop([this] { return installs > 0; });
    }

    // One switch of target until the other blob is the reference; wall
    // and main-thread seconds, or negative ones when it never arrived.
    std::pair<double, double> switch_once() {
        head = !head;
        std::string const& want = head ? head_id : index_id;
        int const before = installs;
        double const cpu = thread_seconds();
        auto const start = std::chrono::steady_clock::now();
        base->set_target(head ? "HEAD" : "");
        if (!wait_in_loop([&] { return installs > before; })) return {-1, -1};
        if (zgit::oid_to_hex(base->base_id()) != want) return {-1, -1};
        std::chrono::duration<double> const wall = std::chrono::steady_clock::now() - start;
        return {wall.count(), thread_seconds() - cpu};
    }

    bool started = false;
    bool bound = false;
    bool head = false;
    int installs = 0;
    zgit_test::git_fixture f;
    text_buffer_testing::buffer_fixture b;
    default_file_system file_system{&px_main_work_queue(), 2};
    SP<git_repo_registry> registry;
    SP<text_sheet_diff_base> base;
    std::string head_id, index_id;
};

diff_base_fixture& fixture() {
    static diff_base_fixture* made = new diff_base_fixture;
    return *made;
}

void diff_base_round(benchmark::State& state, bool main_thread_only) {
    diff_base_fixture& f = fixture();
    if (!f.started || !f.bound) return state.SkipWithError("the repository was not bound");
    for (auto _ : state) {
        auto const [wall, main_thread] = f.switch_once();
        if (wall < 0) return state.SkipWithError("the base never arrived");
        state.SetIterationTime(main_thread_only ? main_thread : wall);
    }
}

void diff_base_of_10_mb_whole_round(benchmark::State& state) { diff_base_round(state, false); }
void diff_base_of_10_mb_main_thread(benchmark::State& state) { diff_base_round(state, true); }

}  // namespace

BENCHMARK(diff_base_of_10_mb_whole_round)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK(diff_base_of_10_mb_main_thread)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
