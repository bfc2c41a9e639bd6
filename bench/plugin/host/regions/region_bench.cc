// 10,000 regions, one on each line, given by a plug-in in one request and
// drawn: from the request's bytes reaching the editor's dispatcher to the
// end of the next paint of the control. Beside it the same regions set by
// the editor itself, in process. The two run in turn, each time from a view
// without the regions; median and tail of each, and ours over the
// in-process figure as ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/tandril/text/control/headless/drawn_control.h"
#include "core/binary_stream.h"
#include "core/string_buffer.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/transport/wire_containers.h"
#include "tandril/text/token/buffer/region_entry.h"

namespace {

constexpr int region_count = 10000;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double at_fraction(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
}

// Request 155 as the runner writes it: no reply id, no annotations.
void add_regions_request(uint32_t view, std::vector<SelectionRegion> const& regions, string_buffer* message) {
    binary_output_stream out;
    out << uint32_t(155) << view << std::string("lint") << regions << std::string("invalid") << std::string("dot")
        << int32_t(region_draw_empty) << std::vector<std::string>() << std::string() << uint64_t(0) << uint64_t(0);
    message->append(out.begin, static_cast<unsigned long>(out.end - out.begin));
}

void regions_to_the_frame(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    control_bench::drawn_control shown(control_bench::numbered_lines(region_count), 1000, 1200);
    uint32_t const view = plugin_views().register_control(shown.control.get());
    std::vector<SelectionRegion> regions;
    for (int line = 0; line < region_count; ++line) {
        int64_t const point = shown.buffer->text_point(line, 0, true);
        regions.emplace_back(point, point + 4);
    }
    string_buffer message;
    add_regions_request(view, regions, &message);
    uint32_t const key = shown.buffer->region_key_atoms().intern32("lint");
    uint32_t const scope = shown.buffer->region_key_atoms().intern32("invalid");
    auto const clear = [&] {
        shown.view->regions().erase(key);
        shown.control->invalidate();
        shown.paint();
    };
    std::vector<double> plugin, in_process;
    for (auto _ : state) {
        clear();
        auto start = std::chrono::steady_clock::now();
        dispatch_host_request(1, message);
        shown.paint();
        plugin.push_back(seconds_since(start));
        if (shown.view->regions().at(key).regions.size() != regions.size()) return state.SkipWithError("not stored");

        clear();
        start = std::chrono::steady_clock::now();
        region_entry entry;
        for (SelectionRegion const& r : regions) entry.regions.add(r);
        entry.scope_id = scope;
        entry.flags = region_draw_empty;
        shown.view->regions()[key] = std::move(entry);
        shown.control->invalidate();
        shown.paint();
        in_process.push_back(seconds_since(start));
    }
    plugin_views().unregister_control(shown.control.get());
    state.counters["inked_pixels"] = shown.inked_pixels();
    for (auto const& [name, fraction] : {std::pair<char const*, double>{"median", 0.5}, {"p95", 0.95}, {"p99", 0.99}}) {
        double const ours = at_fraction(plugin, fraction), peer = at_fraction(in_process, fraction);
        state.counters[std::string("plugin_") + name + "_ms"] = ours * 1e3;
        state.counters[std::string("in_process_") + name + "_ms"] = peer * 1e3;
        state.counters[std::string("ratio_") + name] = ours / peer;
    }
}

BENCHMARK(regions_to_the_frame)->Unit(benchmark::kMillisecond)->MinTime(8.0);

}  // namespace

BENCHMARK_MAIN();
