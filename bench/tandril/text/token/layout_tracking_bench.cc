// Layout queries of a million-line token storage: the extent after a
// keystroke, the position at a point and the point of a position, each
// against laying the whole text out again from its start with measure_block
// (what a storage without per-block records would have to do); and the
// memory the records take.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/token/storage/layout_hit_test.h"
#include "tandril/text/token/storage/layout_locate.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/fixed_advance_font.h"

namespace {

constexpr int64_t line_count = 1000000;

// A million lines of indented code in words and blanks, with one wrapping
// layout registered.
struct million_lines {
    million_lines() {
        init_core();
        ScopeName const* const scope = scopes.intern("source.c++");
        for (int64_t k = 0; k < line_count; ++k) {
            text.append(k % 4, U'\t');
            text += U"value_" + std::u32string(1 + k % 7, U'x') + U" = compute(value, " +
                    std::u32string(1 + k % 13, U'y') + U");\n";
        }
        std::vector<LexedToken> tokens;
        for (size_t at = 0; at < text.size();) {
            size_t end = at + 1;
            auto same_kind = [&](char32_t a, char32_t b) {
                bool const blank_a = a == U' ' || a == U'\t';
                return a != U'\n' && b != U'\n' && blank_a == (b == U' ' || b == U'\t');
            };
            while (end < text.size() && end - at < 200 && same_kind(text[at], text[end])) ++end;
            LexedToken t;
            t.characters = u32substring(text.data() + at, text.data() + end);
            t.scope = scope;
            tokens.push_back(t);
            at = end;
        }
        storage = std::make_unique<TokenStorage>(syntax, tokens.data(), tokens.size());
        font = std::make_shared<fixed_advance_font>(16, 8);
        item.font = font;
        item.tab_width = 32;
        item.wrap_width = 600;
        item.indent_wrapped_lines = 1;
        index = *storage->insert_item(item).index;
    }

    // The block's runs as the walk reads them, with the cached widths.
    static std::vector<layout_run> runs_of(TokenBlock const* block) {
        std::vector<layout_run> runs(block->run_count);
        for (uint32_t i = 0; i < block->run_count; ++i) {
            runs[i].text = block->runs[i]->text();
            runs[i].scope = block->runs[i]->scope;
            runs[i].flags = block->runs[i]->flags;
            runs[i].width = block->runs[i]->width;
        }
        return runs;
    }

    ScopeNameTable scopes;
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Test/Test.corvane-syntax", "Test")};
    std::u32string text;
    std::unique_ptr<TokenStorage> storage;
    std::shared_ptr<fixed_advance_font> font;
    LayoutItem item;
    uint32_t index = 0;
};

// The text with every token lexed, so that the queries time layout alone.
million_lines& shared_text() {
    static million_lines text;
    text.storage->lex_up_to(text.storage->size());
    return text;
}

// Lays the blocks out from the start of the text, handing each block, its
// entry state, its first position and its top to `visit` until it says stop.
template <class Visit>
void lay_out_from_start(million_lines& m, Visit visit) {
    layout_params const params(m.item);
    BlockLayoutRecord record;
    record.entry = initial_layout_state(params);
    int64_t position = 0;
    double top = 0;
    for (TokenBlock const* b = m.storage->blocks().first; b; b = b->next) {
        std::vector<layout_run> const runs = million_lines::runs_of(b);
        if (!visit(params, runs, position, record.entry, top)) return;
        measure_block(params, runs.data(), runs.size(), position, &record);
        record.entry = record.exit;
        position += b->own.characters;
        top += record.rows_height;
    }
}

void bm_extent_after_keystroke_ours(benchmark::State& state) {
    million_lines& m = shared_text();
    lexer_scratch scratch;
    std::u32string const typed = U"z";
    int64_t const at = m.storage->size() / 2;
    for (auto _ : state) {
        m.storage->insert(at, u32substring(typed), &scratch);
        benchmark::DoNotOptimize(m.storage->layout_extent(m.index));
        m.storage->erase(SelectionRegion(at, at + 1), &scratch);
        benchmark::DoNotOptimize(m.storage->layout_extent(m.index));
    }
}
BENCHMARK(bm_extent_after_keystroke_ours)->Name("layout_extent_after_keystroke/ours")->Unit(benchmark::kMicrosecond);

void bm_extent_after_keystroke_full(benchmark::State& state) {
    million_lines& m = shared_text();
    for (auto _ : state) {
        // Both edits of the keystroke, each followed by a whole new layout.
        for (int edit = 0; edit < 2; ++edit) {
            double height = 0;
            lay_out_from_start(m, [&](layout_params const&, std::vector<layout_run> const&, int64_t, layout_state const&,
                                      double top) {
                height = top;
                return true;
            });
            benchmark::DoNotOptimize(height);
        }
    }
}
BENCHMARK(bm_extent_after_keystroke_full)
    ->Name("layout_extent_after_keystroke/full_relayout")
    ->Unit(benchmark::kMicrosecond);

void bm_point_to_text_ours(benchmark::State& state) {
    million_lines& m = shared_text();
    double const height = m.storage->layout_extent(m.index).height;
    std::mt19937 rng(5);
    for (auto _ : state) {
        layout_point const point{static_cast<double>(rng() % 500), std::uniform_real_distribution<>(0, height)(rng)};
        benchmark::DoNotOptimize(m.storage->point_to_text(m.index, point, hit_test::any_row));
    }
}
BENCHMARK(bm_point_to_text_ours)->Name("point_to_text/ours")->Unit(benchmark::kMicrosecond);

void bm_point_to_text_full(benchmark::State& state) {
    million_lines& m = shared_text();
    double const height = m.storage->layout_extent(m.index).height;
    std::mt19937 rng(5);
    for (auto _ : state) {
        layout_point const point{static_cast<double>(rng() % 500), std::uniform_real_distribution<>(0, height)(rng)};
        hit_test hit(point.x - 1, point.y, hit_test::any_row);
        // Every block from the start until one begins below the point.
        lay_out_from_start(m, [&](layout_params const& params, std::vector<layout_run> const& runs, int64_t position,
                                  layout_state const& entry, double top) {
            if (top > point.y + params.base_line_height) return false;
            hit_test_block(params, runs.data(), runs.size(), position, entry, top, &hit);
            return true;
        });
        benchmark::DoNotOptimize(hit.best_position);
    }
}
BENCHMARK(bm_point_to_text_full)->Name("point_to_text/full_relayout")->Unit(benchmark::kMicrosecond);

void bm_text_to_point_ours(benchmark::State& state) {
    million_lines& m = shared_text();
    std::mt19937 rng(7);
    for (auto _ : state) {
        int64_t const position = rng() % m.storage->size();
        benchmark::DoNotOptimize(m.storage->text_to_point(m.index, position));
    }
}
BENCHMARK(bm_text_to_point_ours)->Name("text_to_point/ours")->Unit(benchmark::kMicrosecond);

void bm_text_to_point_full(benchmark::State& state) {
    million_lines& m = shared_text();
    std::mt19937 rng(7);
    for (auto _ : state) {
        int64_t const target = rng() % m.storage->size();
        layout_point point;
        // Every block from the start up to the one holding the position.
        lay_out_from_start(m, [&](layout_params const& params, std::vector<layout_run> const& runs, int64_t position,
                                  layout_state const& entry, double top) {
            int64_t length = 0;
            for (layout_run const& r : runs) length += static_cast<int64_t>(r.text.length());
            if (target >= position + length) return true;
            point = locate_in_block(params, runs.data(), runs.size(), position, entry, target).before_next;
            point.y += top;
            return false;
        });
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(bm_text_to_point_full)->Name("text_to_point/full_relayout")->Unit(benchmark::kMicrosecond);

// The records' heap bytes per block and per line of text, for one layout.
void bm_record_memory_ours(benchmark::State& state) {
    million_lines& m = shared_text();
    unsigned long bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (TokenBlock const* b = m.storage->blocks().first; b; b = b->next)
            bytes += b->layouts.capacity() * sizeof(BlockLayoutRecord);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_block"] = double(bytes) / m.storage->blocks().block_count;
    state.counters["bytes_per_line"] = double(bytes) / line_count;
    state.counters["blocks"] = m.storage->blocks().block_count;
}
BENCHMARK(bm_record_memory_ours)->Name("layout_record_memory/ours")->Unit(benchmark::kMicrosecond);

}  // namespace
