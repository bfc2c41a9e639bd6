// Our side of the tab drag benchmark: a popup window at the screen's corner
// whose title bar holds a strip of 50 coloured tabs that move by drags.

#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "platform/main_loop.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "tests/platform/window/display/coloured_tabs.h"
#include "tests/ui/support/sized_control.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

// The payload carries the tab's number rather than its row, because row indices shift while the
// tab is out of the strip and the number does not.
struct tab_number : internal_drag_drop_data {
    explicit tab_number(int n) : n(n) {}
    std::vector<std::string> types() override { return {"tab"}; }
    bool get(substring, void**) override { return false; }
    int n;
};

// Fifty numbered tabs whose order follows the drags.
class numbered_tabs final : public tabset_data_source {
public:
    numbered_tabs() {
        for (int i = 0; i < 50; ++i) order.push_back(i);
    }
    void set_subscriber(subscriber* s) override { strip = s; }
    int row_count() override { return static_cast<int>(order.size()); }
    // Each tab is 60 by 24, so its centre lies at 30, 12 from its own corner, the same pair
    // bm_tab_drag passes with its drag mode.
    SP<control> create_row_control(int) override { return SP<control>(new sized_control({60, 24})); }
    bool is_selected(int row) override { return row == 0; }
    std::unique_ptr<internal_drag_drop_data> create_tab_drag_data(int row) override {
        return std::make_unique<tab_number>(order[static_cast<std::size_t>(row)]);
    }
    SP<control> create_drag_preview(internal_drag_drop_data*) override {
        return SP<control>(new sized_control({60, 24}));
    }
    void tab_drag_row_moved(int row) override { change(row, -1); }
    // The cast is unchecked, so the payload must be a tab_number, as create_tab_drag_data makes.
    void drop_tab(int row, internal_drag_drop_data* payload) override {
        change(row, static_cast<tab_number*>(payload)->n);
    }

    subscriber* strip = nullptr;

private:
    // Removes the row when n is -1, else inserts n there.
    void change(int row, int n) {
        strip->begin_changes();
        if (n < 0) {
            order.erase(order.begin() + row);
            strip->rows_removed(row, 1, false, value());
        } else {
            order.insert(order.begin() + row, n);
            strip->rows_inserted(row, 1, false, value());
        }
        strip->end_changes();
    }
    std::vector<int> order;
};

}  // namespace

int main(int argc, char** argv) {
    init_core();
    if (!px_init("Corvane Text", "org.corvane.tabdrag", &argc, &argv, false)) return 1;
    ensure_theme_class(&title_bar_control_class);
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory(&keys, &mice, nullptr);
    SP<numbered_tabs> model(new numbered_tabs);
    SP<coloured_strip> strip(new coloured_strip(&factory, model, true));
    // The model filled its 50 rows in its constructor, before it had a subscriber, so they are
    // announced here. The strip pointer starts null and is dereferenced at once, so this has to
    // come after the coloured_strip is built on the model.
    model->strip->begin_changes();
    model->strip->rows_inserted(0, model->row_count(), false, value());
    model->strip->end_changes();
    strip->writable_layer<0>().set_opacity(1);
    strip->writable_layer<0>().set_tint(packed_color{0xff202020u});
    SP<title_bar_control> root(new title_bar_control(strip.get()));
    window* w = factory.create_window(nullptr, "Tabs", px_window_popup, root.get(), 1200, 120);
    if (!w) return 2;
    px_window_set_position(w->native_window(), 0, 0);
    w->show(true);
    px_run_main_loop();
    return 0;
}
