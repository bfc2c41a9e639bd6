/*
 * Turns a click on the button into expanding or collapsing the tree row it sits on. No row index
 * is stored: the row is found at click time from the button's position in the window, and the
 * owner tree then toggles that row or its subtree.
 */
#include "ui/rows/disclosure_button_control.h"

#include "render/interface_settings.h"
#include "ui/rows/tree_control.h"

theme_class disclosure_button_control_class;

namespace {

constexpr uint32_t alt_modifier = 0x80;
constexpr uint32_t super_modifier = 0x100;

void declare_disclosure_button_control() {
    ensure_theme_class(&button_control_class);
    disclosure_button_control_class.finalise();
}

theme_class_registration disclosure_button_control_registration(&disclosure_button_control_class,
                                                                "disclosure_button_control", &button_control_class,
                                                                &declare_disclosure_button_control);

}  // namespace

disclosure_button_control::disclosure_button_control(tree_control* owner) : owner(owner) {
    set_action(function<void(uint32_t)>([this](uint32_t modifiers) { on_click(modifiers); }));
}

void disclosure_button_control::on_click(uint32_t modifiers) {
    // A button that is not on a row in a table, as after a removal, does nothing.
    control* row = parent();
    control* table = row ? row->parent() : nullptr;
    if (!owner || table != owner) return;
    // Measured from the tree's top; the extra 1 keeps a button flush with its row's top edge
    // inside that row. A button at 140 in a tree at 100 gives 41, which is row 2 when rows are 20
    // high.
    double const y = rect_in_window().y0 + 1 - owner->rect_in_window().y0;
    int const row_index = owner->row_at(y);
    if (row_index == -1) return;
    if (modifiers & (alt_modifier | super_modifier)) {
        owner->toggle_subtree(row_index);
    } else {
        owner->toggle_row(row_index, ui_settings().tree_animation_enabled);
    }
}
