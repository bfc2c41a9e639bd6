// Typing into a buffer of about 1 MB: one character inserted after another
// at the same place, each a whole buffer edit (undo group, shifting three
// views' selections, change tracking, text record for a listener). The peer
// inserts into a plain UTF-32 string and shifts the same selections, the
// floor that any document model pays.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

constexpr size_t text_size = 1'000'000;

std::u32string make_text() {
    std::u32string text(text_size, U'a');
    for (size_t i = 0; i < text_size; ++i) text[i] = i % 61 == 60 ? U'\n' : static_cast<char32_t>(U'a' + i % 26);
    return text;
}

void bm_typing_ours(benchmark::State& state) {
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    std::u32string const text = make_text();
    buffer->insert(0, text, true, true);
    buffer->reset_reference_document();
    std::vector<SP<TextBufferView>> views;
    for (int v = 0; v < 3; ++v) {
        views.push_back(buffer->create_view(nullptr, false));
        views.back()->view_selection->selection = SelectionSet(SelectionRegion(text_size / 2, text_size / 2));
    }
    size_t heard = 0;
    buffer->add_text_listener(&heard, [&heard](std::vector<text_change> const& c) { heard += c.size(); });
    int64_t position = static_cast<int64_t>(text_size / 2);
    for (auto _ : state) {
        buffer->insert(position, U"x", true, true);
        ++position;
    }
    benchmark::DoNotOptimize(heard);
    buffer->remove_listeners(&heard);
}

void bm_typing_string(benchmark::State& state) {
    std::u32string text = make_text();
    std::vector<SelectionSet> selections(3, SelectionSet(SelectionRegion(text_size / 2, text_size / 2)));
    int64_t position = static_cast<int64_t>(text_size / 2);
    for (auto _ : state) {
        text.insert(static_cast<size_t>(position), 1, U'x');
        for (SelectionSet& s : selections) s.shift_for_insert(position, 1, false, true);
        ++position;
    }
    benchmark::DoNotOptimize(text.data());
}

}  // namespace

BENCHMARK(bm_typing_ours)->Name("buffer_typing/ours");
BENCHMARK(bm_typing_string)->Name("buffer_typing/u32string");
