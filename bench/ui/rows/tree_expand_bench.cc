// The tree control's side of the expansion benchmark (bench/ui/rows/gtk/
// has the GtkTreeView peer): a click on the disclosure button of a folder
// of 10,000 leaves in a 100,000-row tree, up to the next frame drawn in
// software at 1280 x 800, with the children's slide (argument 1: its
// first frame) and without it (0, as GTK 3 expands). Each repetition first
// collapses the folder, untimed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/ui/rows/tree_expansion.h"
#include "render/interface_settings.h"
#include "render/skia_render_context.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/ui/rows/test_tree.h"
#include "ui/control/draw_control.h"
#include "ui/control/ui_clock.h"
#include "ui/label/label_control.h"
#include "ui/rows/tree_control.h"
#include "ui/rows/tree_row.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

class label_node : public test_node {
public:
    label_node(bool folder, int number) : test_node(true), folder(folder), number(number) {}
    SP<control> create_control(row_request const&) override {
        return SP<control>(new label_control(substring((folder ? "folder " : "file ") + std::to_string(number))));
    }
    bool is_expandable() const override { return folder; }
    // Picks the label's prefix and also decides whether the row can expand.
    bool folder;
    // The position among the siblings, not the row, so the leaves start again at "file 0" in the
    // next folder.
    int number;
};

struct shown_tree {
    shown_tree() : root(false) {
        root.expanded = true;
        // The bound is inclusive: 900 ordinary folders and the big one make 901 children, with the
        // big one at index 450.
        for (int f = 0; f <= expansion_folders; ++f) {
            bool const big = f == expansion_index;
            auto* folder = new label_node(true, f);
            int const leaves = big ? expansion_children : expansion_leaves;
            for (int i = 0; i < leaves; ++i) folder->adopt(new label_node(false, i));
            // The big folder starts closed, so the tree first shows 900 * 100 + 1 = 90,001 rows,
            // and the click adds 10,000 to them.
            folder->expanded = !big;
            root.adopt(folder);
        }
        SP<flattened_tree_data_source> model(new flattened_tree_data_source(&root));
        SP<tree_control> t(new tree_control(model, "tree_control"));
        tree = t.get();
        SP<scroll_area_control> a(new scroll_area_control(tree, tree));
        area = a.get();
        area->clock = [] { return 0.0; };
        area->animate_scrolling = false;
        area->set_frame({0, 0, expansion_width, expansion_height});
        w.attach_root(area);
        area->layout_if_needed();
        // Each of the 450 folders before the big one takes a row for itself and 99 for its leaves,
        // so the big folder is at row 450 * 100 = 45,000. The root has no row of its own. The
        // number holds whether the big folder is open or closed, as its children come after it.
        big_row = expansion_index * (expansion_leaves + 1);
        // Brings the big folder's row to the top of the view, so that the rows revealed by the
        // click are the ones the timed frame has to show.
        area->scroll_to({0, big_row * tree->row_height()}, false, true);
        area->layout_if_needed();
    }
    tree_row* big_folder_row() { return static_cast<tree_row*>(tree->row_control(big_row)); }

    // The data source keeps a pointer to this member. Members are destroyed in reverse order, so
    // the root must stay declared before the window, whose controls reach it through the data
    // source. For the same reason a shown_tree must not be copied.
    test_node root;
    fake_window w;
    tree_control* tree;
    scroll_area_control* area;
    int big_row;
};

void tree_expand_frame(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return;
    }
    // This setting is shared by the whole program, so it is set from the argument before the tree
    // is made and turned on again after the loop.
    ui_settings().tree_animation_enabled = state.range(0) != 0;
    shown_tree shown;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(expansion_width) * expansion_height);
    skia_render_context context(nullptr, pixel_buffer{pixels.data(), expansion_width, expansion_height, expansion_width},
                                int_rect{{0, 0}, {expansion_width, expansion_height}}, 0, 1);
    rect const view{0, 0, expansion_width, expansion_height};
    // Lays out, clears and draws one frame. It runs twice in an iteration: untimed after the
    // collapse and timed after the click.
    auto frame = [&] {
        shown.area->layout_if_needed();
        context.fill_rect(rect_style(0xffffffffu), view);
        draw_control(&context, shown.area, view);
    };
    tree_node_data_source* big = shown.root.kid(expansion_index);
    int wrong = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last slide ends, then the folder closes.
        for (control* c = shown.tree->first_child(); c; c = c->next_sibling()) c->step_animations(ui_now_seconds() + 1);
        // In the first iteration the folder is still closed, and toggling it here would open it,
        // leaving the timed click to close it.
        if (big->expanded) shown.tree->toggle_row(shown.big_row, false);
        // Shows the collapsed tree before the clock starts, so that layout and drawing left over
        // from the collapse are not charged to the click.
        frame();
        // Looked up again in each iteration, after the frame, rather than kept across the collapse
        // and the expansion.
        tree_row* row = shown.big_folder_row();
        state.ResumeTiming();
        row->disclosure()->on_click(0);
        frame();
        benchmark::DoNotOptimize(pixels.data());
        // Adds 1 when the click left the folder closed. The count is reported after the loop, so
        // one failed click marks the whole run as an error.
        wrong += !big->expanded;
    }
    ui_settings().tree_animation_enabled = true;
    if (wrong != 0) state.SkipWithError("the click did not expand the folder");
    // The last iteration ends with the folder open, so a good run reports 100,001 rows.
    state.counters["rows"] = shown.tree->source()->row_count();
    // Shows that the frames drew text, not an empty view.
    state.counters["inked_pixels"] = static_cast<double>(
        std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xffffffffu; }));
}

}  // namespace

BENCHMARK(tree_expand_frame)->Arg(0)->Arg(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 15);
});
