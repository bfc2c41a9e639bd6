// Ranking the completion list at each keystroke of "make_filter" typed one
// character at a time over the first 100,000 identifiers of this
// repository's own sources (words repeat as they do in code), against
// `fzy -e` filtering the same list from scratch for each prefix. fzy's
// start-up (an empty list) is measured alone and taken off each of its runs.
// Every keystroke is timed on its own: median and 90th percentile.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/task_pool.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tests/support/oracle.h"

namespace {

// Collection stops at exactly this many words and aborts on fewer, so both rankers get a list of
// the same length.
constexpr unsigned long identifier_count = 100000;
// Eleven characters, so one iteration yields eleven timed keystrokes and fifteen iterations yield
// 165 samples.
constexpr char const* query = "make_filter";

bool starts_identifier(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool continues_identifier(char c) { return starts_identifier(c) || (c >= '0' && c <= '9'); }

// The list is built on the first call and kept for the life of the process, so both benchmarks
// rank the same words. They each call it ahead of their timed loop, which keeps reading the
// sources out of the figures.
std::vector<std::string> const& identifiers() {
    static std::vector<std::string> const names = [] {
        std::vector<std::filesystem::path> files;
        for (char const* folder : {"core", "render", "platform", "ui", "html", "plugin", "zgit", "tandril", "app"})
            for (auto const& e : std::filesystem::recursive_directory_iterator(test_support::source_dir() + "/" + folder))
                if (e.path().extension() == ".cc" || e.path().extension() == ".h") files.push_back(e.path());
        // Directory iteration has no fixed order. Without the sort, the cut at 100,000 words could
        // keep different words on another machine.
        std::sort(files.begin(), files.end());
        std::vector<std::string> out;
        for (auto const& path : files) {
            std::ifstream in(path);
            std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // There is no step in the loop head because each path moves i itself: by one character
            // when no word starts here, or to the end of the word just taken. The count is tested
            // here too, so collection can stop in the middle of a file.
            for (std::size_t i = 0; i < text.size() && out.size() < identifier_count;) {
                // A word may start only where the character before it could not belong to one. In
                // "0x1f" the x follows a digit, so neither it nor the f is taken.
                bool const boundary = i == 0 || !continues_identifier(text[i - 1]);
                if (!boundary || !starts_identifier(text[i])) {
                    ++i;
                    continue;
                }
                std::size_t end = i + 1;
                while (end < text.size() && continues_identifier(text[end])) ++end;
                out.push_back(text.substr(i, end - i));
                i = end;
            }
        }
        if (out.size() < identifier_count) std::abort();
        return out;
    }();
    return names;
}

// Builds the source from two parallel vectors, one info for each entry in the same order. The
// arena handed to make_filter_entry moves into the source along with the entries, so whatever they
// keep in it lives as long as they do.
SP<auto_complete_source> make_list() {
    memory_arena arena;
    std::vector<filter_entry> entries;
    std::vector<completion_row_info> infos;
    for (auto const& name : identifiers()) {
        entries.push_back(make_filter_entry(name, name, false, 0, true, &arena));
        completion_row_info info;
        info.origin = completion_from_buffer_words;
        infos.push_back(info);
    }
    return SP<auto_complete_source>(new auto_complete_source(std::move(entries), std::move(infos), std::move(arena),
                                                             "auto_complete", nullptr, nullptr, nullptr));
}

void ranking_ours(benchmark::State& state) {
    init_core();
    if (!global_task_pool()) init_task_pool();
    SP<auto_complete_source> const list = make_list();
    std::string const typed = query;
    std::vector<double> seconds;
    for (auto _ : state) {
        double total = 0;
        // The prefixes run "m", "ma", "mak" up to the whole query on one list, so each call starts
        // from the state the shorter prefix left behind, as it does while typing.
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            auto const start = std::chrono::steady_clock::now();
            list->set_filter(typed.substr(0, n), 0);
            std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
            seconds.push_back(took.count());
            total += took.count();
        }
        // An empty result for the whole query would mean the timings cover a ranking that found
        // nothing.
        if (list->row_count() == 0) std::abort();
        state.PauseTiming();
        // Widens the list back to all rows, so that the next iteration's "m" does not start from
        // the rows left by the full query. This falls outside the measured spans.
        list->set_filter("", 0);
        state.ResumeTiming();
        // The benchmark's own time is the mean per keystroke, while the single times in seconds
        // feed the median and the tail.
        state.SetIterationTime(total / static_cast<double>(typed.size()));
    }
    report_median_and_tail(state, std::move(seconds));
}

// Times the whole process run: starting it, feeding it the list and collecting its output. A
// non-zero exit status aborts, also for the empty list of the start-up runs.
double fzy_seconds(std::string const& typed, std::string const& input) {
    auto const start = std::chrono::steady_clock::now();
    test_support::command_output const out = test_support::run_command({"fzy", "-e", typed}, input);
    std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
    if (out.exit_status != 0) std::abort();
    return took.count();
}

void ranking_fzy(benchmark::State& state) {
    if (!test_support::have_program("fzy")) {
        state.SkipWithError("no fzy");
        return;
    }
    std::string list;
    for (auto const& name : identifiers()) list += name + "\n";
    std::vector<double> start_up;
    // An odd number of runs leaves one middle element after sorting, index 15 of 31.
    for (int i = 0; i < 31; ++i) start_up.push_back(fzy_seconds(query, ""));
    std::sort(start_up.begin(), start_up.end());
    double const start_up_median = start_up[start_up.size() / 2];
    state.counters["start_up_ms"] = start_up_median * 1e3;

    std::string const typed = query;
    std::vector<double> seconds;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            // A run can come in below the median start-up, so the difference is held at zero and
            // no negative time reaches the samples.
            double const s = std::max(0.0, fzy_seconds(typed.substr(0, n), list) - start_up_median);
            seconds.push_back(s);
            total += s;
        }
        state.SetIterationTime(total / static_cast<double>(typed.size()));
    }
    report_median_and_tail(state, std::move(seconds));
}

BENCHMARK(ranking_ours)->Name("completion_ranking_per_key_100k/ours")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(ranking_fzy)->Name("completion_ranking_per_key_100k/fzy")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
