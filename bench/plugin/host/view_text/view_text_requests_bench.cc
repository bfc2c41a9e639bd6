// A plug-in reading a view through the real plugin_runner-3.14 and the
// editor's dispatcher: view_substr of a whole 1 MB text and view_size, each
// called 2,000 times from a text command's run and timed one by one in
// Python. The peer is the transport alone: the same calls answered with
// ready values (the size, a 1 MB string made once), as the transport
// benchmarks answer them. Each reports the median and 99th percentile of
// single calls and ours divided by the peer's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/plugin/transport/runner_bench_editor.h"
#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/host/plugin_view_registry.h"
#include "render/mock_fonts.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

using runner_bench::bench_editor;

std::string const bench_plugin = R"(
import time
import corvane, corvane_api


def timed(call, count):
    """Median and 99th percentile of single calls, in microseconds."""
    times = []
    for _ in range(count):
        started = time.perf_counter_ns()
        call()
        times.append(time.perf_counter_ns() - started)
    times.sort()
    return '%f %f' % (times[len(times) // 2] / 1000.0, times[len(times) * 99 // 100] / 1000.0)


class TimedCommand(corvane.TextCommand):
    def run(self, edit, count=0, whole_text=False):
        view = self.view.id
        size = corvane_api.view_size(view)
        if whole_text:
            corvane_api.log_message(timed(lambda: corvane_api.view_substr(view, 0, size), count))
        else:
            corvane_api.log_message(timed(lambda: corvane_api.view_size(view), count))
)";

constexpr int64_t calls = 2000;
constexpr uint32_t view_size_request = 82;
constexpr uint32_t view_substr_request = 86;

// About 1 MB of UTF-8 lines, some characters of two and three bytes.
std::string megabyte_text() {
    std::string const line = "    value = compute(x, y)  # é and € in a comment\n";
    std::string text;
    while (text.size() < (1 << 20)) text += line;
    return text;
}

// The text in a real text control under a plug-in view id.
struct shown_text {
    shown_text() {
        init_core();
        std::string const text = megabyte_text();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, false);
        view = buffer->create_view(&fonts, false);
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
        id = plugin_views().register_control(control.get());
    }
    ~shown_text() { plugin_views().unregister_control(control.get()); }

    SyntaxLoader loader;
    MockFontFactory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    SP<tandril_text_control> control;
    uint32_t id = 0;
};

struct figures {
    double median = 0, p99 = 0;
    bool read(std::string const& logged) { return std::sscanf(logged.c_str(), "%lf %lf", &median, &p99) == 2; }
};

// The plug-in's figures for one kind of call, served by `answer`.
bool time_calls(uint32_t view, bool whole_text, bench_editor::request_server answer, figures* out) {
    bench_editor editor(bench_plugin, std::move(answer));
    plugin_api::object_id command = 0;
    for (auto const& [object, name] : editor.send<46>(view))
        if (name == "timed") command = object;
    value arguments(value_map{{"count", value::make_int(calls)}, {"whole_text", value::make_bool(whole_text)}});
    editor.send<50>(command, 1, arguments);
    return editor.ok() && out->read(editor.logged);
}

void compare(benchmark::State& state, bool whole_text) {
    shown_text shown;
    std::string const ready_text = megabyte_text();
    int64_t const size = shown.buffer->size();
    figures ours, peer;
    bool ok = true;
    for (auto _ : state) {
        ok &= time_calls(shown.id, whole_text,
                         [](uint32_t id, uint32_t, string_buffer const& message) {
                             if (id != view_size_request && id != view_substr_request) return false;
                             dispatch_host_request(0, message);
                             return true;
                         },
                         &ours);
        ok &= time_calls(shown.id, whole_text,
                         [&](uint32_t id, uint32_t reply_id, string_buffer const&) {
                             if (id == view_size_request) write_reply(0, reply_id, size);
                             else if (id == view_substr_request) write_reply(0, reply_id, ready_text);
                             else return false;
                             return true;
                         },
                         &peer);
    }
    if (!ok) {
        state.SkipWithError("the runner or the view did not answer");
        return;
    }
    state.counters["median_us"] = ours.median;
    state.counters["p99_us"] = ours.p99;
    state.counters["peer_median_us"] = peer.median;
    state.counters["peer_p99_us"] = peer.p99;
    state.counters["median_ratio"] = ours.median / peer.median;
    state.counters["p99_ratio"] = ours.p99 / peer.p99;
}

void view_substr_1mb(benchmark::State& state) { compare(state, true); }
void view_size(benchmark::State& state) { compare(state, false); }

}  // namespace

BENCHMARK(view_substr_1mb)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(view_size)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
