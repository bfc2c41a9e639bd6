// The program on our stack that the tab-switching benchmark times: one
// window whose pane shows a tab strip over 1,000 sheets; every typed "a"
// selects the next tab, as the next-view binding does.

#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/sheet_tab_header_control.h"
#include "core/init_core.h"
#include "platform/interfaces/input_event.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/window/default_window_factory.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/pointer_binding_table.h"

namespace {

// Opens a window with a tab strip over 1,000 sheets and moves the selection one tab on for each
// typed "a". The root control takes the character and tells the list's first group, whose tabs the
// strip shows. It keeps only a plain pointer to the list, so main's reference must outlive it.
// main fills the list and selects the first tab before it builds the controls and the window, then
// enters the main loop.
class pane_root final : public control {
public:
    explicit pane_root(sheet_list* list) : list_(list) {}
    bool on_input(input_event const& event) override {
        if (event.kind != character || event.data.character.code_point != 'a') return control::on_input(event);
        list_->group_at(0)->select_adjacent(1, select_focus | select_reveal);
        return true;
    }
    void layout() override {
        // The strip spans the root's width at a fixed height of 40; before main adds it there is
        // no child to place.
        if (control* strip = first_child()) strip->set_frame({0, 0, frame().x1 - frame().x0, 40});
    }

private:
    sheet_list* list_;
};

}  // namespace

int main(int argc, char** argv) {
    init_core();
    if (!px_init("Corvane Text", "org.corvane.tabs", &argc, &argv, false)) return 1;
    // The factory is given pointers to both tables, so they are declared first and outlive it.
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory(&keys, &mice, nullptr);
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(1);
    list->begin_change();
    for (int i = 0; i < 1000; ++i) {
        std::string const name = "tab " + std::to_string(i);
        list->group_at(0)->insert_sheet(SP<sheet>(new sheets_test::fake_sheet(name, "")), false, i, false);
    }
    // Selected inside the same batch as the insertions, so the first "a" has a tab to move on from
    // and goes to tab 1.
    list->group_at(0)->select(0, false, select_focus);
    list->end_change();
    SP<control> root(new pane_root(list.get()));
    SP<sheet_tab_header_control> strip(
        new sheet_tab_header_control(list, 0, root.get(), nullptr, nullptr, {0xff303030}, &factory));
    root->add_child(strip.get());
    window* w = factory.create_window(nullptr, "Tabs", 0, root.get(), 640, 480);
    if (!w) return 2;
    w->show(true);
    px_run_main_loop();
    return 0;
}
