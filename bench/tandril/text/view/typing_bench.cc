// One character typed at 10,000 carets, each on a line whose indentation
// the editor inserted when a newline was typed there, over the team-written
// demo syntax and its indentation rules. The whole keystroke (replacement,
// then trimming and recomputing the automatic white space) against the
// replacement alone: what the automatic white-space passes cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/insert_text.h"
#include "tandril/text/view/replace_selection_text.h"
#include "tests/support/median_and_tail.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

namespace {

constexpr int64_t carets = 10'000;

struct typing_rig : demo_syntax_view {
    typing_rig() {
        set("auto_indent", value::make_bool(true));
        set("tab_size", value::make_int(4));
        std::u32string text;
        for (int64_t i = 0; i < carets; ++i) text += U"\tif (x) {\n";
        buffer->insert(0, text, true, true);
        SelectionSet at_line_ends;
        for (int64_t i = 0; i < carets; ++i) {
            int64_t const end = (i + 1) * 10 - 1;
            at_line_ends.add(SelectionRegion(end, end));
        }
        view->edit_selection() = at_line_ends;
        // Every caret now stands on a new line indented by the editor.
        edit_scope edit(*view, "insert");
        insert_text(*view, U"\n");
    }
};

void bm_keystroke_with_automatic_white_space(benchmark::State& state) {
    typing_rig rig;
    for (auto _ : state) {
        edit_scope edit(*rig.view, "insert");
        insert_text(*rig.view, U"x");
    }
    state.counters["automatic"] =
        static_cast<double>(rig.view->regions()[region_key_autows].regions.size());
}

void bm_keystroke_replacement_only(benchmark::State& state) {
    typing_rig rig;
    for (auto _ : state) {
        edit_scope edit(*rig.view, "insert");
        SelectionSet const carets_now = rig.view->selection();
        replace_regions(*rig.view, carets_now, U"x");
    }
    state.counters["automatic"] =
        static_cast<double>(rig.view->regions()[region_key_autows].regions.size());
}

// Each keystroke is one edit, as the typing command makes it. A fixed count of keystrokes keeps the lines under them alike.
BENCHMARK(bm_keystroke_with_automatic_white_space)->Iterations(20)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 9);
});
BENCHMARK(bm_keystroke_replacement_only)->Iterations(20)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 9);
});

}  // namespace
