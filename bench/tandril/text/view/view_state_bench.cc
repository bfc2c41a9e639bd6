// Saving and restoring a view whose persistent named set holds 100,000
// regions: save_state writes them as base64 of their binary form and
// restore_state reads them back once the buffer's load listeners run.
// Python's base64 and struct do the same round trip on the same regions for
// comparison. Each iteration is timed on its own: median and 90th percentile.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_state.h"
#include "tests/support/memory_resource_loader.h"

namespace {

constexpr int64_t region_count = 100000;

struct viewed_document {
    SyntaxLoader loader;
    test_support::memory_resource_loader resources;
    MetaInfoStore meta_info{&resources};
    DictionaryManager dictionaries;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    uint32_t key = 0;

    viewed_document() {
        init_core();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, &meta_info, &dictionaries));
        std::string text;
        for (unsigned n = 0; text.size() < 4 * region_count; ++n) text += "line " + std::to_string(n) + " of the text\n";
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, false);
        view = buffer->create_view(nullptr, false);
        key = buffer->region_key_atoms().intern32("bookmarks.saved");
        region_entry& entry = view->regions()[key];
        entry.flags = region_persistent;
        for (int64_t i = 0; i < region_count; ++i)
            entry.regions.push_back(SelectionRegion(4 * i, 4 * i + 2, static_cast<double>(i % 7)));
    }
};

void view_state_ours(benchmark::State& state) {
    static viewed_document document;
    time_each_iteration(state, [] {
        value const saved = save_state(*document.view, false);
        restore_state(*document.view, saved);
        document.buffer->fire_load_listeners();
        if (document.view->regions()[document.key].regions.size() != static_cast<size_t>(region_count)) std::abort();
    });
}

// The same regions packed and unpacked by Python, one round trip per
// iteration, timed inside Python.
void view_state_python(benchmark::State& state) {
    static std::vector<double> const loads = [] {
        std::string const script =
            "import base64, struct, time\n"
            "n = " + std::to_string(region_count) + "\n"
            "regions = [(4 * i, 4 * i + 2, float(i % 7)) for i in range(n)]\n"
            "one = struct.Struct('<qqd')\n"
            "for _ in range(30):\n"
            "    start = time.perf_counter()\n"
            "    text = base64.urlsafe_b64encode(struct.pack('<I', len(regions)) +\n"
            "                                    b''.join(one.pack(*r) for r in regions)).rstrip(b'=').decode()\n"
            "    raw = base64.urlsafe_b64decode(text + '=' * (-len(text) % 4))\n"
            "    (count,) = struct.unpack_from('<I', raw)\n"
            "    back = list(one.iter_unpack(raw[4:4 + 24 * count]))\n"
            "    assert len(back) == n\n"
            "    print(time.perf_counter() - start)\n";
        std::istringstream lines(test_support::run_command({"python3", "-c", script}).out);
        std::vector<double> out;
        for (double s; lines >> s;) out.push_back(s);
        return out;
    }();
    replay_seconds(state, loads, "python3 did not run");
}

BENCHMARK(view_state_ours)->Name("view_state_round_trip/ours")->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(view_state_python)->Name("view_state_round_trip/python")->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
