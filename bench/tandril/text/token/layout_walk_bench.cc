// Measuring a block's layout record: with each run's width already known in
// the layout's font, against measuring every run in the walk.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/layout_walk.h"
#include "tandril/text/token/storage/token_run.h"
#include "tests/render/fixed_advance_font.h"

namespace {

// About 4000 characters of indented code cut into words, blanks and line
// breaks, as a block of the storage holds them.
struct code_block {
    explicit code_block(bool wrap) {
        init_core();
        font = std::make_shared<fixed_advance_font>(16, 8);
        item.font = font;
        item.tab_width = 32;
        item.wrap_width = wrap ? 400 : FLT_MAX;
        item.indent_wrapped_lines = 1;
        // One line is 72 characters, so 56 copies pass the 4000 mark and the text ends at 4032, on
        // a whole line. Each line cuts into 19 runs, 1064 in all.
        std::u32string const line = U"\t\tif (value_count > limit) return compute_the_answer(value, limit * 2);\n";
        while (text.size() < 4000) text += line;
        ScopeName const* const scope = scopes.intern("source.c++ meta.function");
        for (size_t at = 0; at < text.size();) {
            // Starting one past at gives every run at least one character, so the loop always
            // advances. A line break matches neither branch and stays a run by itself.
            size_t end = at + 1;
            if (text[at] == U'\t' || text[at] == U' ') {
                while (end < text.size() && text[end] == text[at]) ++end;
            } else if (text[at] != U'\n') {
                while (end < text.size() && text[end] != U' ' && text[end] != U'\t' && text[end] != U'\n') ++end;
            }
            layout_run run;
            // The run points into text without owning it, so text must be complete before the
            // cutting starts. The runs of a copied block would still point into the first block's
            // text.
            run.text = u32substring(text.data() + at, text.data() + end);
            run.scope = scope;
            if (text[at] == U' ' || text[at] == U'\t') run.flags = run_all_blank;
            runs.push_back(run);
            at = end;
        }
    }
    // Fills the width of every run, blanks and line breaks included, from the block's own font.
    // Without this call the runs keep the width a new layout_run starts with.
    void cache_widths() {
        for (layout_run& run : runs) run.width = font->width(run.text.begin, run.text.end, 0, 0);
    }

    ScopeNameTable scopes;
    std::shared_ptr<fixed_advance_font> font;
    LayoutItem item;
    std::u32string text;
    std::vector<layout_run> runs;
};

void measure(benchmark::State& state, code_block const& block) {
    layout_params const params(block.item);
    BlockLayoutRecord record;
    // The entry state is made from params alone, so it is set once and every iteration measures
    // the same runs into the same record.
    record.entry = initial_layout_state(params);
    for (auto _ : state) {
        measure_block(params, block.runs.data(), block.runs.size(), 0, &record);
        benchmark::DoNotOptimize(record.rows_height);
    }
    // Items are characters, 4032 per iteration, not runs.
    state.SetItemsProcessed(state.iterations() * block.text.size());
}

void bm_measure_block_ours(benchmark::State& state) {
    code_block block(state.range(0));
    block.cache_widths();
    measure(state, block);
}

void bm_measure_block_measured(benchmark::State& state) {
    code_block const block(state.range(0));
    measure(state, block);
}

}  // namespace

BENCHMARK(bm_measure_block_ours)->Name("layout_measure_block/ours")->Arg(0)->Arg(1);
BENCHMARK(bm_measure_block_measured)->Name("layout_measure_block/measured")->Arg(0)->Arg(1);
