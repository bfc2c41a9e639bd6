/*
 * Holds one region of a view with its open or folded state, and turns a click into a fold or an
 * unfold of that region. show_region can point the same button at another line; click acts on what
 * was stored last and does not itself change the expanded attribute.
 */
#include "tandril/text/control/fold_buttons/fold_button_control.h"

#include <utility>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_folds.h"

theme_class fold_button_control_class;

namespace {

void declare_fold_button_control() {
    ensure_theme_class(&button_control_class);
    fold_button_control_class.finalise();
}

theme_class_registration fold_button_control_registration(&fold_button_control_class, "fold_button_control",
                                                           &button_control_class, &declare_fold_button_control);

}  // namespace

fold_button_control::fold_button_control(SP<TextBufferView> shown, SelectionRegion region, bool folded)
    : view(std::move(shown)) {
    show_region(region, folded);
    set_action([this] { click(); });
}

fold_button_control::~fold_button_control() = default;

void fold_button_control::show_region(SelectionRegion shown, bool folded) {
    region_ = shown;
    set_attribute(attr_expanded, !folded, true);
}

void fold_button_control::click() {
    // Works on a copy, so an end found here is not stored: (40, -1) with a fold end at 90 acts on
    // (40, 90), and the next click asks the view again.
    SelectionRegion r = region_;
    if (r.b == -1) r.b = fold_end_at(*view, r.a);
    if (r.b == -1) return;
    if (expanded()) {
        fold(*view, r);
    } else {
        unfold(*view, r);
    }
}
