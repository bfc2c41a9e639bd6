/*
 * Builds a tab that takes its state, tint and accent colour from a fading label, and colours one
 * theme layer with that accent. Both theme property setters store their value and hand over to
 * retint, which does the blending and has no effect until a layer index from 0 to 3 is set.
 */
#include "app/window/tabs/sheet_tab_control.h"

#include "ui/label/fading_label_control.h"

theme_class sheet_tab_control_class;

namespace {

void declare_sheet_tab_control() {
    ensure_theme_class(&tab_control_class);
    add_property_impl("accent_tint_index", &sheet_tab_control::accent_tint_index,
                      &sheet_tab_control::set_accent_tint_index, -1, &sheet_tab_control_class);
    add_property_impl("accent_tint_modifier", &sheet_tab_control::accent_tint_modifier,
                      &sheet_tab_control::set_accent_tint_modifier, packed_color{0}, &sheet_tab_control_class);
    sheet_tab_control_class.finalise();
}

theme_class_registration sheet_tab_control_registration(&sheet_tab_control_class, "sheet_tab_control",
                                                        &tab_control_class, &declare_sheet_tab_control);

constexpr uint64_t copied_attributes = attr_deleted | attr_added | attr_modified | attr_transient | attr_dirty;

}  // namespace

// The colours are copied once here. With a label of another type the accent stays 0 and no
// attributes are taken over.
sheet_tab_control::sheet_tab_control(tabset_control* owner, control* label) : tab_control(owner, label) {
    if (auto* l = dynamic_cast<fading_label_control*>(label)) {
        add_attributes(l->attributes() & copied_attributes, false);
        set_tint_color(l->tint_color());
        accent_ = l->accent_color();
        close_button()->set_accent_color(accent_);
    }
    set_theme_class("tab_control");
}

void sheet_tab_control::set_accent_tint_index(int index) {
    if (index == accent_tint_index_) return;
    accent_tint_index_ = index;
    retint();
}

void sheet_tab_control::set_accent_tint_modifier(packed_color c) {
    if (c == accent_tint_modifier_) return;
    accent_tint_modifier_ = c;
    retint();
}

void sheet_tab_control::retint() {
    // The default index of -1 means no layer is tinted. A modifier set before the index is kept
    // and used once the index arrives.
    if (accent_tint_index_ < 0 || accent_tint_index_ > 3) return;
    layer_at(accent_tint_index_).set_tint(packed_color{blended_tint(accent_, accent_tint_modifier_)});
    invalidate();
}
