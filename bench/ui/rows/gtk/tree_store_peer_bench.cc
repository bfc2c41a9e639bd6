// The GTK 3 side of the tree lookup benchmark (bench/ui/rows/ has ours):
// gtk_tree_model_get_iter on the paths of 100,000 random rows of a
// 1,000,000-row GtkTreeStore.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ui/rows/gtk/gtk_tree_store_peer.h"
#include "bench/ui/rows/tree_lookups.h"
#include "tests/support/median_and_tail.h"

namespace {

void gtk_tree_get_iter(benchmark::State& state) {
    void* store = gtk_tree_store_peer_make(lookup_folders, lookup_leaves);
    std::vector<int> folder, leaf;
    for (tree_lookup const& l : make_tree_lookups()) {
        folder.push_back(l.folder);
        leaf.push_back(l.leaf);
    }
    gtk_tree_store_peer_set_paths(store, folder.data(), leaf.data(), static_cast<int>(folder.size()));
    int found = 0;
    for (auto _ : state) found = gtk_tree_store_peer_find_all(store);
    if (found != lookup_count) state.SkipWithError("a path was not found");
    gtk_tree_store_peer_free(store);
}

}  // namespace

BENCHMARK(gtk_tree_get_iter)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });
