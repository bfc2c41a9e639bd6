// expand_snippet of a body with three fields at 10,000 carets against
// replace_selection_text of the same body's plain text at the same carets.
// Only the insertion is timed; the undo that puts the text back between
// iterations is not. Median and 90th percentile.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/expand_snippet.h"
#include "tandril/text/view/replace_selection_text.h"

namespace {

constexpr int caret_count = 10000;
// Expands to exactly the text of plain, 23 characters. The size check in run relies on this for
// both benchmarks, so the two strings have to change together.
std::u32string const body = U"${1:first}, ${2:second} and ${3:third}";
std::u32string const plain = U"first, second and third";

struct many_carets {
    many_carets() {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::u32string text;
        for (int i = 0; i < caret_count; ++i) text += U"line " + convert_utf8_to_utf32(std::to_string(i)) + U"\n";
        buffer->insert(0, text, true, false);
        // The text inserted above can no longer be undone, so the undo in run can only reach the
        // timed insertion.
        buffer->clear_undo_stack();
        view = buffer->create_view(nullptr, false);
        // Puts one caret in front of each line feed, that is at the end of each line, in ascending
        // order: 10,000 in all.
        for (int64_t p = 0; p < buffer->size(); ++p) {
            if (buffer->char_at(p) == U'\n') carets.push_back(SelectionRegion(p, p));
        }
    }

    // Times `insert` at every caret, then takes it back.
    template <class Insert>
    void run(benchmark::State& state, Insert insert) {
        std::vector<double> seconds;
        int64_t const size = buffer->size();
        for (auto _ : state) {
            // The insertion and the undo both may move the selection, so the carets are set afresh
            // before the clock starts.
            view->edit_selection() = SelectionSet(carets);
            auto const start = std::chrono::steady_clock::now();
            insert();
            std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            seconds.push_back(took.count());
            // Each caret must have gained 23 characters, 230,000 in total. As size was taken
            // before the loop, this also stops the run if an earlier undo did not restore the
            // whole text.
            if (buffer->size() != size + caret_count * static_cast<int64_t>(plain.size())) std::abort();
            // A single undo has to take back everything, so the callable passed in must leave one
            // undo step, however many carets it wrote at.
            buffer->undo(view.get());
            // Snippet fields are cleared separately from the text, so that the next expansion does
            // not begin with fields of the previous one.
            view->view_selection->clear_fields();
        }
        report_median_and_tail(state, std::move(seconds));
    }

    // Declared ahead of the buffer, which holds its address, so that it is destroyed later.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    std::vector<SelectionRegion> carets;
};

// Both benchmarks work on this one document, which is why run has to leave it as it found it.
many_carets& document() {
    static many_carets made;
    return made;
}

void expand_snippet_ours(benchmark::State& state) {
    many_carets& d = document();
    d.run(state, [&d] { expand_snippet(*d.view, 0, body, {}, nullptr); });
}

void replace_selection_text_plain(benchmark::State& state) {
    many_carets& d = document();
    d.run(state, [&d] {
        // The scope closes when the lambda returns, so the cost of ending the edit is part of the
        // measured time.
        edit_scope edit(*d.view, "insert");
        replace_selection_text(*d.view, plain);
    });
}

BENCHMARK(expand_snippet_ours)->Name("expand_snippet_10000_carets/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(replace_selection_text_plain)->Name("expand_snippet_10000_carets/replace_selection_text")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
