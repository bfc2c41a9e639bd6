/*
 * Builds a pane's row of sheet tabs and passes its tint on to the header strip for as long as
 * there is one. The constructor tints the row first and then adds the rows its source already
 * holds. tab_created reports a new tab to the strip, and if that tab is selected, its colour
 * replaces the tint of both row and strip.
 */
#include "app/window/tabs/pane_tabset_control.h"

#include "app/window/tabs/sheet_tab_control.h"
#include "app/window/tabs/sheet_tab_header_control.h"

theme_class pane_tabset_control_class;

namespace {

void declare_pane_tabset_control() {
    ensure_theme_class(&tabset_control_class);
    pane_tabset_control_class.finalise();
}

theme_class_registration pane_tabset_control_registration(&pane_tabset_control_class, "pane_tabset_control",
                                                          &tabset_control_class, &declare_pane_tabset_control);

}  // namespace

pane_tabset_control::pane_tabset_control(window_factory* factory, SP<tabset_data_source> source,
                                         packed_color background, sheet_tab_header_control* strip)
    : tabset_control(factory, source, true), strip_(strip) {
    set_tint_color(background);
    begin_changes();
    // Rows already in the source are reported as inserted, and a null source counts as having
    // none.
    rows_inserted(0, source ? source->row_count() : 0, false, value());
    end_changes();
}

void pane_tabset_control::set_tint_color(packed_color c) {
    tabset_control::set_tint_color(c);
    if (strip_) strip_->set_tint_color(c);
}

SP<control> pane_tabset_control::create_tab(control* content) {
    return SP<control>(new sheet_tab_control(this, content));
}

void pane_tabset_control::tab_created(int row) {
    if (strip_) strip_->tab_made(row);
    if (!source() || !source()->is_selected(row)) return;
    if (auto* t = dynamic_cast<themed_control*>(tab(row))) set_tint_color(t->tint_color());
}
