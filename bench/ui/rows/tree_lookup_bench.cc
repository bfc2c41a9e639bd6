// The tree data source's side of the lookup benchmark (bench/ui/rows/gtk/
// has the GtkTreeStore peer): `node_at_row` at 100,000 random rows of a
// 1,000,000-row tree whose row caches are warm.

#include <benchmark/benchmark.h>

#include "bench/ui/rows/tree_lookups.h"
#include "tests/support/median_and_tail.h"
#include "tests/ui/rows/test_tree.h"

namespace {

void tree_node_at_row(benchmark::State& state) {
    test_node root(false);
    root.expanded = true;
    for (int f = 0; f < lookup_folders; ++f) {
        auto* folder = new test_node;
        folder->expanded = true;
        for (int i = 0; i < lookup_leaves; ++i) folder->adopt(new test_node);
        root.adopt(folder);
    }
    std::vector<tree_lookup> const lookups = make_tree_lookups();
    for (tree_lookup const& l : lookups) benchmark::DoNotOptimize(root.node_at_row(l.row));
    int wrong = 0;
    for (auto _ : state) {
        for (tree_lookup const& l : lookups) {
            row_location const at = root.node_at_row(l.row);
            wrong += at.depth != (l.leaf < 0 ? 0 : 1);
        }
    }
    if (wrong != 0) state.SkipWithError("a row was found at the wrong depth");
}

}  // namespace

BENCHMARK(tree_node_at_row)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });
