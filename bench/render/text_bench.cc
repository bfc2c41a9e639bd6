// Text through the glyph run cache and the glyph cache against Pango doing
// the same work: a screen of code (80 columns by 60 lines of DejaVu Sans
// Mono at 11 px, caches warm) drawn onto ARGB32 pixels, and the widths of
// the lines of a 1 MB source file, warm and with every code point shaped
// afresh. The source is the project's own code.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/render/pango_text_peer.h"
#include "tests/support/median_and_tail.h"
#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/glyph_run_cache.h"
#include "render/skia_render_context.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/oracle.h"

namespace {

// Two workloads, drawing a screen and summing line widths, each run through the glyph caches and
// through Pango on the same lines. The lines come from sorted project files and are held in
// function statics, so the benchmarks share them and loading stays out of the loops. Conversion to
// UTF-32 for our side and collecting C string pointers for Pango are also done before timing. Each
// benchmark first asks for the pinned font and skips with the set-up failure as its message if
// there is none.
constexpr float pixel_size = 11;
constexpr int columns = 80, rows = 60;

// Lines of the project's sources up to about `bytes` bytes.
std::vector<std::string> source_lines(std::size_t bytes) {
    std::vector<std::string> lines;
    std::size_t total = 0;
    std::vector<std::filesystem::path> files;
    for (char const* folder : {"render", "core", "tandril/text/token/storage", "zgit/objects"})
        for (auto const& entry : std::filesystem::directory_iterator(test_support::source_dir() + "/" + folder))
            if (entry.path().extension() == ".cc" || entry.path().extension() == ".h") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the chosen lines depend only on the
    // files.
    std::sort(files.begin(), files.end());
    // If one pass over the files yields too few bytes, they are read again, up to 20 passes, so
    // the result can still fall short when the sources are very small.
    for (int round = 0; total < bytes && round < 20; ++round)
        for (auto const& file : files) {
            std::ifstream in(file);
            for (std::string line; total < bytes && std::getline(in, line);) {
                // getline strips the newline, so one byte is added back. The limit is tested
                // before each read, so the last line may run past it.
                total += line.size() + 1;
                lines.push_back(line);
            }
        }
    return lines;
}

std::vector<std::string> const& screen_lines() {
    static std::vector<std::string> const lines = [] {
        std::vector<std::string> all = source_lines(1 << 16), screen;
        for (std::string const& line : all) {
            // Short lines are passed over so that the screen is mostly text rather than padding.
            if (line.size() < 20) continue;
            std::string cut = line.substr(0, columns);
            // Pads to a full row: a 25-byte line gains 55 spaces.
            cut.resize(columns, ' ');
            screen.push_back(cut);
            if (screen.size() == rows) break;
        }
        return screen;
    }();
    return lines;
}

std::vector<std::string> const& megabyte_lines() {
    static std::vector<std::string> const lines = source_lines(1 << 20);
    return lines;
}

std::vector<std::u32string> to_u32(std::vector<std::string> const& lines) {
    std::vector<std::u32string> out;
    // Each line is decoded separately, so the order and number of lines match the Pango side.
    for (std::string const& line : lines) out.push_back(convert_utf8_to_utf32(substring(line)));
    return out;
}

font_entry* bench_font() {
    std::string const& failure = pinned_fonts::setup_failure();
    if (!failure.empty()) return nullptr;
    return get_font("DejaVu Sans Mono", font_style::gray_antialias, pixel_size, 1.0);
}

// Converts pixels to points at 96 per inch, then to Pango units: 11 x 0.75 = 8.25 points, times
// 1024 is 8448.
int pango_size() { return static_cast<int>(pixel_size * 0.75 * 1024); }

void screen_through_caches(benchmark::State& state) {
    font_entry* font = bench_font();
    if (!font) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<std::u32string> const lines = to_u32(screen_lines());
    // Rounded up to whole pixels because the buffer height and the row positions are built from
    // it; the Pango benchmark computes the same value, so both draw rows at the same spacing.
    int const line_height = static_cast<int>(std::ceil(font->line_height()));
    int const width = columns * static_cast<int>(font->em_width()) + 8, height = rows * line_height;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xffffffffu);
    // Made once, outside the loop, so an iteration measures text drawing alone, without context
    // set-up.
    skia_render_context context(nullptr, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
    glyph_run_cache& cache = shared_glyph_run_cache(font);
    auto draw = [&] {
        for (std::size_t i = 0; i < lines.size(); ++i)
            cache.draw_u32(context, 0xff000000u, lines[i].data(), lines[i].data() + lines[i].size(), false, 0, false,
                           0, double(i) * line_height, 0, 0);
    };
    draw();  // warm
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(pixels.data());
    }
}

void screen_pango_cairo_peer(benchmark::State& state) {
    font_entry* font = bench_font();
    if (!font) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<char const*> lines;
    // These pointers refer to strings inside the static screen_lines vector, so they stay valid
    // for the whole benchmark.
    for (std::string const& line : screen_lines()) lines.push_back(line.c_str());
    int const line_height = static_cast<int>(std::ceil(font->line_height()));
    int const width = columns * static_cast<int>(font->em_width()) + 8, height = rows * line_height;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xffffffffu);
    pango_text_peer* peer = pango_text_peer_new("DejaVu Sans Mono", pango_size());
    pango_text_peer_set_lines(peer, lines.data(), static_cast<int>(lines.size()));
    // The first draw lets Pango and Cairo fill their font and glyph caches before timing starts,
    // matching the warm draw on our side.
    pango_text_peer_draw(peer, pixels.data(), width, height, line_height);  // warm
    for (auto _ : state) {
        pango_text_peer_draw(peer, pixels.data(), width, height, line_height);
        benchmark::DoNotOptimize(pixels.data());
    }
    pango_text_peer_free(peer);
}

double sum_widths(glyph_run_cache& cache, std::vector<std::u32string> const& lines) {
    double total = 0;
    for (std::u32string const& line : lines) total += cache.width_u32(line.data(), line.data() + line.size());
    return total;
}

void widths_warm(benchmark::State& state) {
    font_entry* font = bench_font();
    if (!font) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<std::u32string> const lines = to_u32(megabyte_lines());
    // A cache private to this benchmark, filled by the untimed pass below, so the loop asks only
    // for lines it has already measured.
    glyph_run_cache cache(font, 0);
    double total = sum_widths(cache, lines);
    for (auto _ : state) {
        total = sum_widths(cache, lines);
        benchmark::DoNotOptimize(total);
    }
    // Published so that the totals of the three width benchmarks can be compared.
    state.counters["total_width"] = total;
}

void widths_cold(benchmark::State& state) {
    font_entry* font = bench_font();
    if (!font) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<std::u32string> const lines = to_u32(megabyte_lines());
    double total = 0;
    std::size_t shaped = 0;
    for (auto _ : state) {
        // Constructed inside the loop so that each pass begins with an empty run cache; building
        // and destroying it are part of the time.
        glyph_run_cache cache(font, 0);
        total = sum_widths(cache, lines);
        // Overwritten on each pass, so the counter reports the work of one pass, not a sum over
        // iterations.
        shaped = cache.code_points_shaped() + cache.clusters_shaped();
        benchmark::DoNotOptimize(total);
    }
    state.counters["total_width"] = total;
    state.counters["shaped"] = static_cast<double>(shaped);
}

void widths_pango_peer(benchmark::State& state) {
    font_entry* font = bench_font();
    if (!font) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<char const*> lines;
    for (std::string const& line : megabyte_lines()) lines.push_back(line.c_str());
    pango_text_peer* peer = pango_text_peer_new("DejaVu Sans Mono", pango_size());
    // Warms Pango's font caches. Its total adds whole-pixel widths per line, so it need not equal
    // our fractional sum exactly.
    long total = pango_text_peer_measure(peer, lines.data(), static_cast<int>(lines.size()));
    for (auto _ : state) {
        total = pango_text_peer_measure(peer, lines.data(), static_cast<int>(lines.size()));
        benchmark::DoNotOptimize(total);
    }
    state.counters["total_width"] = static_cast<double>(total);
    pango_text_peer_free(peer);
}

}  // namespace

BENCHMARK(screen_through_caches)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(screen_pango_cairo_peer)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(widths_warm)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(widths_cold)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(widths_pango_peer)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
