// A right click's menu: ten copies of a context menu (300 items in all)
// read, merged, turned into items and expanded, against GTK 3 building the
// same GtkMenu on the test display.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ui/bench_setup.h"
#include "bench/ui/menus/gtk_menu_peer.h"
#include "core/init_core.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/package_loader.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"
#include "ui/menus/menu_loader.h"

namespace {

constexpr int copies = 10;
constexpr int items_per_copy = 30;

// Copy c: 30 items with ids of their own; every tenth a submenu of the
// next three.
std::string context_menu(int c) {
    std::string text = "[\n";
    for (int i = 0; i < items_per_copy; ++i) {
        std::string const id = std::to_string(c) + "_" + std::to_string(i);
        // The second test keeps the three children within the copy's item count.
        bool const sub = i % 10 == 0 && i + 3 < items_per_copy;
        text += "  {\"id\": \"" + id + "\", \"caption\": \"Item " + id + "\", \"mnemonic\": \"I\"";
        if (sub) {
            text += ", \"children\": [";
            for (int k = 1; k <= 3; ++k)
                text += std::string(k > 1 ? ", " : "") + "{\"id\": \"" + id + "_" + std::to_string(k) +
                        "\", \"caption\": \"Sub " + std::to_string(k) + "\", \"command\": \"run\", \"args\": {\"n\": " +
                        std::to_string(k) + "}}";
            text += "]";
            // Together with the loop's own increment this goes from 0 to 4, since 1 to 3 were
            // spent on the children.
            i += 3;
        } else {
            text += ", \"command\": \"command_" + std::to_string(i) + "\"";
            // Reached for i = 4, 8, 16, 24 and 28: 0 and 20 are submenus, and 12 was used up as a
            // child of 10.
            if (i % 4 == 0) text += ", \"checkbox\": true, \"args\": {\"setting\": \"s" + id + "\"}";
        }
        // The last item gets a comma too, so the text relies on a parser that accepts one before
        // the closing bracket.
        text += "},\n";
    }
    return text + "]\n";
}

// Built on the first call and shared by both benchmarks. The loader is never deleted, so the
// reference stays valid until the process ends.
test_support::package_loader& packages() {
    static test_support::package_loader* loaded = [] {
        init_core();
        auto* l = new test_support::package_loader;
        // Each copy goes into a package of its own, P0 to P9, under one file name, so a load by
        // that name has ten files to merge.
        for (int c = 0; c < copies; ++c)
            l->files["Packages/P" + std::to_string(c) + "/Context.corvane-menu"].bytes = context_menu(c);
        return l;
    }();
    return *loaded;
}

// Writes the tree in pre-order, each parent directly before its descendants. The children field
// counts descendants at every depth: a submenu of three plain items gets 3, and 5 if one of those
// held two more.
void flatten(menu_item const& root, std::vector<std::string>* labels, std::vector<gtk_menu_peer_item>* out) {
    for (menu_item const& item : root.children) {
        labels->push_back(item.caption.str());
        // The label stays null for now, because labels may still grow and move its strings; the
        // caller fills it in afterwards.
        out->push_back({nullptr, item.check_box ? 1 : 0, 0});
        // An index and not a reference, since the recursive call appends to the same vector and
        // may reallocate it.
        std::size_t const at = out->size() - 1;
        flatten(item, labels, out);
        (*out)[at].children = static_cast<int>(out->size() - at - 1);
    }
}

void right_click_menu(benchmark::State& state) {
    menu_loader menus(nullptr);
    std::size_t count = 0;
    for (auto _ : state) {
        // The merged value, both item trees and both arenas are new in each iteration, so their
        // construction and destruction are timed as well.
        value merged;
        load_menu_value("Context.corvane-menu", &packages(), &merged);
        menu_item root;
        memory_arena arena(4096);
        add_menu_items(merged, &root, &arena);
        menu_item shown;
        memory_arena shown_arena(4096);
        menus.expand_menu(root, &shown, &shown_arena);
        count = shown.children.size();
        benchmark::DoNotOptimize(shown.children.data());
    }
    state.counters["top_items"] = static_cast<double>(count);
}

void gtk_builds_the_menu(benchmark::State& state) {
    if (!gtk_ready()) {
        state.SkipWithError("no display for GTK");
        return;
    }
    // Loading and flattening happen once, before the timed loop, so the figure covers only GTK's
    // work on a ready array.
    value merged;
    load_menu_value("Context.corvane-menu", &packages(), &merged);
    menu_item root;
    memory_arena arena(4096);
    add_menu_items(merged, &root, &arena);
    std::vector<std::string> labels;
    std::vector<gtk_menu_peer_item> items;
    flatten(root, &labels, &items);
    for (std::size_t i = 0; i < items.size(); ++i) labels[i] = "_" + labels[i];
    // Pointers are taken only after every label has its prefix, since inserting it can move a
    // string's buffer. From here on labels must neither change nor go away while items is in use.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].label = labels[i].c_str();
    for (auto _ : state) gtk_peer_build_menu(items.data(), static_cast<int>(items.size()));
    state.counters["items"] = static_cast<double>(items.size());
}

}  // namespace

BENCHMARK(right_click_menu)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(gtk_builds_the_menu)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });

int main(int argc, char** argv) { return run_benchmarks_interleaved(argc, argv); }
