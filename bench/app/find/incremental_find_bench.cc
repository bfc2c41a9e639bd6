// Search as the user types in the incremental find panel: each keystroke
// of "needle" searches from the start point of a buffer just under the
// size above which search as you type is skipped (33,554,432 characters),
// the word standing once, at the end; the lines repeat the same words or
// each ends in its own number. Each keystroke is timed on its own: median
// and 90th percentile.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/find/find_panel_model.h"
#include "app/find/find_state.h"
#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Lines of the same words, or lines each with its own number, whose runs
// the storage cannot share.
std::u32string haystack(bool numbered) {
    std::u32string const line = U"lorem ipsum dolor sit amet elit x";
    std::u32string const needle = U"needle\n";
    std::u32string text;
    int64_t const size = find_panel_model::incremental_find_limit - static_cast<int64_t>(needle.size());
    text.reserve(static_cast<size_t>(find_panel_model::incremental_find_limit));
    for (int64_t row = 0;; ++row) {
        std::u32string const next = line + (numbered ? convert_utf8_to_utf32(std::to_string(row * 7919)) : U"") + U"\n";
        if (static_cast<int64_t>(text.size() + next.size()) > size) break;
        text += next;
    }
    return text + needle;
}

void keystroke_far_match(benchmark::State& state, bool numbered) {
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    buffer->insert(0, haystack(numbered), true, false);
    SP<TextBufferView> view = buffer->create_view(nullptr, false);
    view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    SP<tandril_text_control> control(new tandril_text_control(view, TextServicesContext{}));
    SP<settings> global(new settings);
    SP<find_state> find(new find_state(global));
    find_panel_model panel(find_panel_incremental, find, global);
    panel.activate(control.get(), value());
    panel.shown = true;
    panel.input_focused = true;
    std::u32string const typed = U"needle";
    size_t keys = 0;
    time_each_iteration(state, [&] {
        // Each iteration types the next letter; after the whole word the
        // input is emptied, which searches nothing.
        size_t const length = keys % typed.size() + 1;
        panel.pattern_input_changed(typed.substr(0, length));
        ++keys;
        if (view->selection().regions().back().size() != static_cast<int64_t>(length)) std::abort();
        if (length == typed.size()) panel.pattern_input_changed(U"");
    });
    panel.on_hidden();
}

BENCHMARK_CAPTURE(keystroke_far_match, same_words, false)
    ->Name("incremental_find_32m_chars/keystroke")
    ->UseManualTime()
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_far_match, numbered_lines, true)
    ->Name("incremental_find_32m_chars/keystroke_numbered_lines")
    ->UseManualTime()
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);

}  // namespace
