// Typing into a large document with three views and the change tracker
// asked for, one edit per character as the text control makes them, and
// undoing all of it. Each typed character merges into its word's undo group
// and snapshots the views' selections, so the cost per keystroke should not
// grow with the document: compare undo_keystroke/ours/1 with undo_keystroke/ours/10
// (megabytes).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/memory_resource_loader.h"

namespace {

char const typed_text[] = "lorem ipsum dolor sit amet, consectetur adipiscing elit\n";

struct document {
    // The hashing is ready before any member interns a name.
    bool const core_ready = (init_core(), true);
    SyntaxLoader loader;
    test_support::memory_resource_loader resources;
    MetaInfoStore meta_info{&resources};
    DictionaryManager dictionaries;
    SP<TextBuffer> buffer;
    std::vector<SP<TextBufferView>> views;
    // The command string of typing each character of typed_text.
    std::vector<std::string> commands;
    std::vector<std::u32string> characters;
    size_t next = 0;

    explicit document(size_t kilobytes) {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, &meta_info, &dictionaries));
        std::string text;
        text.reserve((kilobytes << 10) + 64);
        for (unsigned n = 0; text.size() < kilobytes << 10; ++n)
            text += "line " + std::to_string(n) + " of the document, with some words on it\n";
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, false);
        buffer->clear_undo_stack();
        buffer->reset_reference_document();
        for (int i = 0; i < 3; ++i) views.push_back(buffer->create_view(nullptr, false));
        int64_t const middle = buffer->size() / 2;
        for (size_t i = 0; i < views.size(); ++i) {
            SelectionSet& s = views[i]->view_selection->selection;
            s.clear();
            s.add(SelectionRegion(middle + static_cast<int64_t>(i) * 1000, middle + static_cast<int64_t>(i) * 1000));
        }
        for (char const* p = typed_text; *p; ++p) {
            value_map args;
            args["characters"] = value(std::string(1, *p));
            commands.push_back(format_command_string("insert", value(std::move(args))));
            characters.push_back(std::u32string(1, static_cast<char32_t>(*p)));
        }
    }
    ~document() {
        views.clear();
    }

    void type_one() {
        size_t const k = next++ % commands.size();
        buffer->begin_edit(commands[k]);
        buffer->insert(views[0]->selection()[0].b, characters[k], false, true);
        buffer->end_edit(views[0].get(), true, false);
    }

    void undo_all() {
        while (buffer->can_undo()) buffer->undo(views[0].get());
        buffer->clear_undo_stack();
    }
};

constexpr int typed_count = 10000;

// 10 MiB, too long to track, and 1000 KiB, short enough for the change
// tracker to follow it.
constexpr size_t untracked_kilobytes = 10240;
constexpr size_t tracked_kilobytes = 1000;

void bm_type_10000(benchmark::State& state) {
    document doc(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < typed_count; ++i) doc.type_one();
        state.PauseTiming();
        doc.undo_all();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * typed_count);
    state.counters["tracking"] = doc.buffer->is_tracking() ? 1 : 0;
}

void bm_undo_10000(benchmark::State& state) {
    document doc(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < typed_count; ++i) doc.type_one();
        state.ResumeTiming();
        doc.undo_all();
    }
    state.SetItemsProcessed(state.iterations() * typed_count);
}

void bm_keystroke(benchmark::State& state) {
    document doc(static_cast<size_t>(state.range(0)));
    int64_t typed = 0;
    for (auto _ : state) {
        doc.type_one();
        // Keeps the history, and so the memory, bounded on long runs.
        if (++typed % typed_count == 0) {
            state.PauseTiming();
            doc.buffer->clear_undo_stack();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    // The tracker follows references of at most 1,048,576 characters.
    state.counters["tracking"] = doc.buffer->is_tracking() ? 1 : 0;
}

}  // namespace

BENCHMARK(bm_type_10000)
    ->Name("undo_typing_10000/ours")
    ->Arg(untracked_kilobytes)
    ->Arg(tracked_kilobytes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bm_undo_10000)
    ->Name("undo_all_10000/ours")
    ->Arg(untracked_kilobytes)
    ->Arg(tracked_kilobytes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bm_keystroke)->Name("undo_keystroke/ours")->Arg(1024)->Arg(tracked_kilobytes)->Arg(untracked_kilobytes);
