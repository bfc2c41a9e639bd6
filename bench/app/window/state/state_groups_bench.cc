// The sheets of a window's state with hot-exit contents: 200 text sheets in
// four groups over 50 MB of unsaved text. Writing builds the groups and
// buffers from the sheet list and encodes them as indented JSON; reading
// parses that text and restores the sheets into a fresh list. The peers are
// Python's json.dumps and json.loads of the same value and text, timed
// inside Python.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/state/sheet_groups_state.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/write_file.h"
#include "tests/app/window/state/state_sheet.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

// Times writing a window's sheets and unsaved text to JSON and restoring them from it, with
// Python's json module as the peer for both directions. One static window supplies the sheets, and
// encode turns them into text both for the save benchmark and for written_state, which caches a
// copy. The load benchmark and Python parse that cached copy, so they work on identical input.
// Python runs once for both of its benchmarks, and its figures are then split and replayed.
constexpr int sheet_count = 200;
constexpr int group_count = 4;
// 50,000,000 / 200 gives 250,000 bytes for each sheet.
constexpr size_t text_bytes = 50 * 1000 * 1000 / sheet_count;
constexpr int runs = 15;

// The tab, quotes, backslash and accented letter in each line give the JSON writer characters to
// escape and a non-ASCII one to carry through.
std::string unsaved_text(int sheet) {
    std::string text;
    for (int line = 0; text.size() < text_bytes; ++line) {
        text += "\tline " + std::to_string(line) + " of sheet " + std::to_string(sheet) +
                ": a \"quoted\" word, caf\u00e9, a back\\slash\n";
    }
    // The loop overshoots by part of a line; the cut gives every sheet exactly text_bytes.
    text.resize(text_bytes);
    return text;
}

struct window_fixture {
    window_fixture() {
        list->set_group_count(group_count);
        for (int i = 0; i < sheet_count; ++i) {
            SP<state_test::text_buffer> buffer(new state_test::text_buffer(unsaved_text(i)));
            list->insert_sheet(SP<sheet>(new state_test::state_sheet("text", "s" + std::to_string(i),
                                                                     "/p/s" + std::to_string(i) + ".txt", buffer)),
                               i % group_count, true, -1);
        }
    }
    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
};

window_fixture& window() {
    static window_fixture fixture;
    return fixture;
}

void encode(string_buffer* text) {
    sheet_session_writer writer;
    // Asks for the unsaved text as well, which makes up nearly all of the output.
    writer.with_contents = true;
    value_map state;
    write_sheet_groups(*window().list, writer, &state);
    write_pretty_value(value(std::move(state)), text);
}

std::string const& written_state() {
    static std::string const text = [] {
        string_buffer out;
        encode(&out);
        return out.str();
    }();
    return text;
}

void save_200_sheets_of_50_mb(benchmark::State& state) {
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // Created after the clock starts, so growing the output buffer counts towards the save,
        // while freeing it does not.
        string_buffer text;
        encode(&text);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(text.data);
        state.SetIterationTime(took.count());
    }
}

void load_200_sheets_of_50_mb(benchmark::State& state) {
    // Fetched before the loop so that encoding the state is not counted as loading.
    std::string const& text = written_state();
    for (auto _ : state) {
        SP<sheet_list> list(new sheet_list(nullptr, nullptr));
        list->set_group_count(group_count);
        state_test::state_maker maker(list.get());
        auto const start = std::chrono::steady_clock::now();
        // The clock covers parsing, building the sheets and inserting them. All three later steps
        // read v, so it has to stay alive and unmoved until the insertion is done.
        value v;
        bool const parsed = parse_value(text, &v, nullptr, nullptr, nullptr);
        sheet_session_reader const reader = state_test::reader_for(v);
        restored_groups restored = read_sheet_groups(v, group_count, maker, reader);
        insert_restored_groups(v, std::move(restored), *list, maker);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        // Checked after the clock stops; a parse failure or any count other than 200 marks the run
        // as an error.
        if (!parsed || list->sheet_count() != size_t(sheet_count)) state.SkipWithError("the state did not read back");
        state.SetIterationTime(took.count());
    }
}

// Python's seconds for json.loads and for json.dumps, each run.
std::vector<double> python_seconds(bool dumps) {
    // Static, so the child process runs once although both peers call this function.
    static std::vector<double> const pairs = [] {
        test_support::temporary_folder root;
        std::string const path = root.path() + "/state.json";
        std::string const& text = written_state();
        write_file(path.c_str(), text.data(), text.size(), 0);
        std::string const script =
            "import json, sys, time\n"
            "text = open(sys.argv[1], encoding='utf-8').read()\n"
            "for _ in range(int(sys.argv[2])):\n"
            "    start = time.perf_counter()\n"
            "    v = json.loads(text)\n"
            "    middle = time.perf_counter()\n"
            "    json.dumps(v, indent='\\t', ensure_ascii=False)\n"
            "    print(middle - start, time.perf_counter() - middle)\n";
        std::istringstream lines(test_support::run_command({"python3", "-c", script, path, std::to_string(runs)}).out);
        std::vector<double> seconds;
        for (double s; lines >> s;) seconds.push_back(s);
        return seconds;
    }();
    std::vector<double> seconds;
    // Each output line holds the loads time, then the dumps time, so 15 runs give 30 numbers:
    // loads at 0, 2 to 28 and dumps at 1, 3 to 29.
    for (size_t i = dumps ? 1 : 0; i < pairs.size(); i += 2) seconds.push_back(pairs[i]);
    return seconds;
}

void python_json_loads_peer(benchmark::State& state) {
    static std::vector<double> const seconds = python_seconds(false);
    // Static, so the index handed to replay_peer_seconds survives from one repetition to the next.
    static std::size_t next = 0;
    replay_peer_seconds(state, seconds, &next);
}

void python_json_dumps_peer(benchmark::State& state) {
    static std::vector<double> const seconds = python_seconds(true);
    static std::size_t next = 0;
    replay_peer_seconds(state, seconds, &next);
}

}  // namespace

// The repetition count is the same constant that sets how many pairs Python prints, so each peer
// repetition has a sample of its own.
BENCHMARK(save_200_sheets_of_50_mb)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, runs);
});
BENCHMARK(python_json_dumps_peer)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, runs);
});
BENCHMARK(load_200_sheets_of_50_mb)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, runs);
});
BENCHMARK(python_json_loads_peer)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, runs);
});
