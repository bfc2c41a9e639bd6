// A window of 20 sheets with unsaved text, one of them 30 MB (under the
// per-buffer cap, so it is kept): the auto-save's part on the main thread
// (building the session value with the texts snapshotted; the writer
// thread encodes and writes them), against
// Python building the same object and its JSON text; and a quit with hot
// exit (the session written, synced and renamed, every sheet closed)
// against Python writing the same file the same way. Each run is timed on
// its own: median, 95th and 99th percentiles, and ours ÷ Python's. And
// typing into the 30 MB sheet, a typed character to the text holding it,
// while the auto-save's writer thread encodes and writes the session,
// against the same typing with no write running (the goal: under twice).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/session/session_files.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/windows/application_window_list.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_services_fixture.h"
#include "tests/app/windows/window_list_parts.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr int sheets = 20;
constexpr size_t big_bytes = 30u * 1000 * 1000;

// ASCII lines of source, `bytes` of them.
std::string const& big_text() {
    static std::string const text = [] {
        std::string line = "    total += values[index] * weight; // running sum of the weighted values\n";
        std::string out;
        out.reserve(big_bytes + line.size());
        while (out.size() < big_bytes) out += line;
        out.resize(big_bytes);
        return out;
    }();
    return text;
}

struct percentiles {
    double median = 0, p95 = 0, p99 = 0;
};

percentiles of(std::vector<double> seconds) {
    percentiles p;
    if (seconds.empty()) return p;
    std::sort(seconds.begin(), seconds.end());
    auto at = [&seconds](double q) { return seconds[std::min(seconds.size() - 1, size_t(q * seconds.size()))] * 1e3; };
    p.median = at(0.5);
    p.p95 = at(0.95);
    p.p99 = at(0.99);
    return p;
}

void report(benchmark::State& state, percentiles ours, percentiles peer) {
    state.counters["median_ms"] = ours.median;
    state.counters["p95_ms"] = ours.p95;
    state.counters["p99_ms"] = ours.p99;
    state.counters["python_median_ms"] = peer.median;
    state.counters["python_p95_ms"] = peer.p95;
    state.counters["python_p99_ms"] = peer.p99;
    if (peer.median > 0) state.counters["ratio_median"] = ours.median / peer.median;
    if (peer.p95 > 0) state.counters["ratio_p95"] = ours.p95 / peer.p95;
    if (peer.p99 > 0) state.counters["ratio_p99"] = ours.p99 / peer.p99;
}

// The same sheets as Python objects, written as a session is: `work` is
// timed once per run and printed.
std::vector<double> python_seconds(std::string const& work, std::string const& text_file, std::string const& out,
                                   int runs) {
    std::string const script =
        "import json, os, sys, time\n"
        "big = open(sys.argv[1]).read()\n"
        "def session():\n"
        "    bufs = [{'contents': big, 'settings': {'name': ''}}] + [{'contents': 'sheet %d\\n' % n * 40}\n"
        "            for n in range(" + std::to_string(sheets - 1) + ")]\n"
        "    return {'windows': [{'buffers': bufs, 'groups': [{'sheets': [{'buffer': i} for i in range(len(bufs))]}]}]}\n"
        "out = sys.argv[2]\n"
        "for _ in range(" + std::to_string(runs) + "):\n"
        "    start = time.perf_counter()\n" + work +
        "    print(time.perf_counter() - start)\n";
    std::istringstream lines(test_support::run_command({"python3", "-c", script, text_file, out}).out);
    std::vector<double> seconds;
    for (double s; lines >> s;) seconds.push_back(s);
    return seconds;
}

// One window of unsaved sheets over fake native windows.
struct session_rig : window_test::window_services_fixture {
    explicit session_rig(std::string const& state) {
        // The program's pool, which the snapshots of large texts use.
        if (!global_task_pool()) init_task_pool();
        application_window_list::parts parts = window_test::window_list_parts(*this, &factory);
        parts.services.file_system = &file_system;
        parts.state_folder = state;
        list = std::make_unique<application_window_list>(std::move(parts), preferences, SP<settings>(new settings), false);
        edit_window* w = list->create_window();
        for (int n = 0; n < sheets; ++n) {
            auto* s = dynamic_cast<text_sheet*>(w->new_file(-1, 0));
            std::string const text = n == 0 ? big_text() : [n] {
                std::string small;
                for (int i = 0; i < 40; ++i) small += "sheet " + std::to_string(n) + "\n";
                return small;
            }();
            s->buffer()->begin_edit("insert");
            s->buffer()->insert(0, convert_utf8_to_utf32(text), true, true);
            s->buffer()->end_edit(s->view().get(), false, false);
        }
    }
    ~session_rig() {
        for (edit_window* w : list->windows()) w->sheet_list()->clear();
        // What the closed sheets posted runs before their services go.
        for (int round = 0; round < 4; ++round) {
            bool ran = false;
            px_run_on_main_thread([&ran] { ran = true; }, 0);
            run_until(&px_main_work_queue(), [&ran] { return ran; });
        }
        factory.made.clear();
        list.reset();
    }
    window_list_test::fake_window_factory factory;
    std::unique_ptr<application_window_list> list;
};

void auto_save_main_thread(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    test_support::temporary_folder folder;
    session_rig rig(folder.path() + "/Local");
    std::vector<double> ours;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        std::vector<deferred_contents> texts;
        value session = rig.list->build_session(2, &texts);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ours.push_back(took.count());
        // The writer thread's part, untimed.
        fill_deferred_contents(&session, std::move(texts));
        benchmark::DoNotOptimize(session);
    }
    std::string const text_file = folder.path() + "/big.txt";
    std::ofstream(text_file, std::ios::binary) << big_text();
    std::vector<double> const peer = python_seconds("    json.dumps(session())\n", text_file, folder.path() + "/py", 20);
    report(state, of(ours), of(peer));
}

void quit_with_hot_exit(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    test_support::temporary_folder folder;
    std::vector<double> ours;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<session_rig>(folder.path() + "/Local");
        state.ResumeTiming();
        auto const start = std::chrono::steady_clock::now();
        bool quit = false;
        rig->list->quit([&quit](bool done) { quit = done; });
        rig->list->stop_background_work(false);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        if (!quit) state.SkipWithError("the quit did not finish");
        state.SetIterationTime(took.count());
        ours.push_back(took.count());
        state.PauseTiming();
        for (auto const& native : rig->factory.made) rig->list->closed(native.get());
        rig.reset();
        state.ResumeTiming();
    }
    std::string const text_file = folder.path() + "/big.txt";
    std::ofstream(text_file, std::ios::binary) << big_text();
    std::vector<double> const peer = python_seconds(
        "    with open(out + '.tmp', 'w') as f:\n"
        "        json.dump(session(), f)\n"
        "        f.flush(); os.fsync(f.fileno())\n"
        "    os.rename(out + '.tmp', out)\n"
        "    d = os.open(os.path.dirname(out), os.O_RDONLY); os.fsync(d); os.close(d)\n",
        text_file, folder.path() + "/py.json", 10);
    report(state, of(ours), of(peer));
}

// The seconds from handing the sheet's text control a typed character
// to its buffer holding it; the main queue's due work runs after each, as
// the main loop does between events, and a short pause. Zero when the
// character went nowhere.
double type_one(text_sheet* s) {
    input_event typed{};
    typed.kind = character;
    typed.data.character.code_point = 'x';
    int64_t const before = s->buffer()->size();
    auto const start = std::chrono::steady_clock::now();
    s->text_control()->on_input(typed);
    if (s->buffer()->size() != before + 1) return 0;
    std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
    run_due_items(&px_main_work_queue());
    // Spread over the whole write, not only its start.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return took.count();
}

void typing_during_auto_save_write(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    test_support::temporary_folder folder;
    session_rig rig(folder.path() + "/Local");
    edit_window* w = rig.list->windows().front();
    auto* big = dynamic_cast<text_sheet*>(w->sheets().front().get());
    w->focus_sheet(big);
    constexpr size_t keys = 400;
    std::vector<double> idle, writing;
    int writes = 0;
    for (auto _ : state) {
        // The first keys lay the text out and fill caches; they count for
        // neither.
        for (int warm = 0; warm < 50; ++warm)
            if (type_one(big) == 0) return state.SkipWithError("the typed character did not reach the text");
        // Quiet keys and keys during a write take turns, so that both meet
        // the same text and the same load of the machine.
        while (idle.size() < keys || writing.size() < keys) {
            for (int quiet = 0; quiet < 100; ++quiet) idle.push_back(type_one(big));
            auto written = std::make_shared<std::atomic<bool>>(false);
            rig.list->save_session(
                auto_save_temp_session_file, 2,
                [written](session_write_outcome const&) { written->store(true); }, true);
            ++writes;
            // Keys count only when the write ran from before they were
            // typed until after their text was there.
            while (!written->load()) {
                double const seconds = type_one(big);
                if (!written->load()) writing.push_back(seconds);
            }
            rig.list->stop_background_work(false);
        }
    }
    percentiles const quiet = of(idle);
    percentiles const busy = of(writing);
    state.counters["idle_median_ms"] = quiet.median;
    state.counters["idle_p95_ms"] = quiet.p95;
    state.counters["idle_p99_ms"] = quiet.p99;
    state.counters["writing_median_ms"] = busy.median;
    state.counters["writing_p95_ms"] = busy.p95;
    state.counters["writing_p99_ms"] = busy.p99;
    state.counters["ratio_median"] = busy.median / quiet.median;
    state.counters["ratio_p95"] = busy.p95 / quiet.p95;
    state.counters["ratio_p99"] = busy.p99 / quiet.p99;
    state.counters["writes"] = writes;
}

}  // namespace

BENCHMARK(auto_save_main_thread)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(quit_with_hot_exit)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(typing_during_auto_save_write)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
