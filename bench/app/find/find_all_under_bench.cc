// Selecting every occurrence of the word under the caret (the
// "find_all_under" command: the find state linked to a text control, one
// edit) in 15 MB of 388,000 identical lines, against vim counting the same
// whole-word matches with :%s/\<word\>//gn, timed inside vim, in the same
// run. Each iteration is timed on its own: median and 90th percentile; the
// counter "ours_over_vim" is our median over vim's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/find/find_state.h"
#include "bench/tandril/text/lexer/timed_runs.h"
#include "bench/tandril/text/view/word_lines.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/oracle.h"

namespace {

using word_lines::lines;
using word_lines::text;
constexpr int iterations = 9;
// The caret inside the first "word".
constexpr int64_t caret = 19;
double our_median_ms = 0;

void select_all_ours(benchmark::State& state) {
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    buffer->insert(0, convert_utf8_to_utf32(substring(text())), true, false);
    SP<TextBufferView> view = buffer->create_view(nullptr, false);
    SP<tandril_text_control> control(new tandril_text_control(view, TextServicesContext{}));
    SP<find_state> find(new find_state(SP<settings>(new settings)));
    find->attach(control.get(), false);
    time_each_iteration(state, [&] {
        view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
        buffer->begin_edit("find_all_under");
        find->find_all_under();
        buffer->end_edit(view.get(), false, false);
    });
    if (view->selection().size() != static_cast<size_t>(lines)) state.SkipWithError("not every match was selected");
    find->attach(nullptr, false);
    our_median_ms = state.counters["median_ms"];
}

void count_vim(benchmark::State& state) {
    if (!test_support::have_program("vim")) {
        state.SkipWithError("vim is not installed");
        return;
    }
    std::string const path = (std::filesystem::temp_directory_path() / "corvane_find_all_under_bench.txt").string();
    std::ofstream(path, std::ios::binary) << text();
    // Each run prints its own seconds, then the count's message.
    std::string const script = "let t = reltime() | redir => m | silent %s/\\<word\\>//gn | redir END | "
                               "call writefile([reltimestr(reltime(t)), m], '/dev/stdout')";
    std::vector<double> seconds;
    for (auto _ : state) {
        auto const out = test_support::run_command(
            {"vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-c", script, "-c", "q!", path});
        std::istringstream read(out.out);
        double took = 0;
        read >> took;
        if (out.exit_status != 0 || took <= 0 || out.out.find(std::to_string(lines) + " match") == std::string::npos) {
            state.SkipWithError("vim did not count the matches");
            break;
        }
        state.SetIterationTime(took);
        seconds.push_back(took);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    report_median_and_tail(state, std::move(seconds));
    double const theirs = state.counters["median_ms"];
    if (our_median_ms > 0 && theirs > 0) state.counters["ours_over_vim"] = our_median_ms / theirs;
}

BENCHMARK(select_all_ours)->Name("select_all_under_388k_lines/ours")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(count_vim)->Name("select_all_under_388k_lines/vim_count")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

}  // namespace
