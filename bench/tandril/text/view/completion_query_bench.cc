// A completion query over 50,000 plug-in entries and a buffer of 100,000
// distinct words: the main thread's share (copying the buffer's text for
// its words and submitting the merge) against the merge task's own time,
// which picks the words out of that copy.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/settings.h"
#include "core/task_pool.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/completion_sources.h"
#include "tandril/text/view/auto_complete/completion_sources_merge.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/median_and_tail.h"

namespace {

constexpr int plugin_entries = 50'000;
constexpr int buffer_words = 100'000;

// Distinct lower-case words: the prefix, then i in base 26.
std::string word(char const* prefix, int i) {
    std::string out = prefix;
    do {
        out += static_cast<char>('a' + i % 26);
        i /= 26;
    } while (i);
    return out;
}

completion_data plugin_results() {
    completion_data data;
    data.entries.reserve(plugin_entries);
    for (int i = 0; i < plugin_entries; ++i) {
        completion_entry entry;
        entry.origin = completion_from_plugin;
        std::string const trigger = word("plug", i);
        // Every fourth entry annotated, so folding has work to do.
        std::string const annotation = i % 4 ? "" : "fn";
        set_completion_texts(&entry, {trigger, annotation, {}, {}, {}}, &data.arena);
        data.entries.push_back(entry);
    }
    return data;
}

std::u32string buffer_text() {
    std::u32string text;
    for (int i = 0; i < buffer_words; ++i) {
        std::string const w = word("word", i);
        text.append(w.begin(), w.end());
        text += i % 10 == 9 ? U'\n' : U' ';
    }
    return text;
}

struct query_rig {
    query_rig() {
        init_core();
        if (!global_task_pool()) init_task_pool();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, buffer_text(), true, true);
        view = buffer->create_view(&fonts, true);
        request.locations = {buffer->size()};
        request.scope = "text.plain";
    }

    MockFontFactory fonts;
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    completion_query_request request;
};

query_rig& rig() {
    static query_rig made;
    return made;
}

// From the plug-in handler's answer to the submitted merge; the merge and
// the delivery are waited for outside the timing. Argument 0 leaves the
// buffer words out, which shows what the main thread spends beside them.
void bm_query_main_thread(benchmark::State& state) {
    query_rig& r = rig();
    r.view->get_settings()->set("auto_complete_include_words", value::make_bool(state.range(0) != 0));
    size_t delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        completion_data results = plugin_results();
        SP<completion_query> query(new completion_query);
        std::optional<size_t> entries;
        query->callback = [&entries](completion_data&& data) { entries = data.entries.size(); };
        state.ResumeTiming();
        query->query_completions(*r.view, r.request, {}, std::move(results));
        state.PauseTiming();
        run_until(&px_main_work_queue(), [&entries] { return entries.has_value(); });
        delivered = *entries;
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(delivered);
}

void bm_merge_task(benchmark::State& state) {
    query_rig& r = rig();
    size_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        completion_merge_input input;
        input.word_separators = r.buffer->word_separators();
        input.plugin_results = plugin_results();
        r.buffer->copy_completion_word_text(&input.word_text);
        input.pick_words = true;
        input.word_position = r.buffer->size();
        completion_data out;
        state.ResumeTiming();
        merge_completions(input, &out);
        state.PauseTiming();
        merged = out.entries.size();
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(merged);
}

// Fixed iterations: the paused set-up of each one costs more than the
// timed part, which would make the library ask for very many.
BENCHMARK(bm_query_main_thread)->Arg(1)->Arg(0)->Iterations(4)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 15);
});
BENCHMARK(bm_merge_task)->Iterations(4)->Apply([](benchmark::internal::Benchmark* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 15);
});

}  // namespace
