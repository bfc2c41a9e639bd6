/*
 * Ties the text control to its minimap for the life of the container. show_minimap moves the
 * minimap in and out of the scroll area's side slot, and the destructor uses it before the text
 * lets the minimap go.
 */
#include "app/window/sheet_kinds/text_sheet_container_control.h"

#include <utility>

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"

text_sheet_container_control::text_sheet_container_control(text_sheet* owner, SP<sheet_text_control> text,
                                                           SP<tandril_minimap_control> minimap)
    : scroll_area_control(text.get(), text.get()), sheet(owner), text_(std::move(text)), minimap_(std::move(minimap)) {
    // The text control anchors its own top line across edits; pins would
    // move it.
    pin_top = pin_bottom = pin_right = false;
    // The text gets the minimap at once, shown or not; minimap_ may be null.
    text_->set_minimap(minimap_);
}

text_sheet_container_control::~text_sheet_container_control() {
    show_minimap(false);
    text_->set_minimap(nullptr);
}

void text_sheet_container_control::show_minimap(bool shown) {
    // With no minimap the flag stays false, so minimap_shown() never claims one.
    if (shown == minimap_shown_ || !minimap_) return;
    minimap_shown_ = shown;
    set_side_control(2, shown ? minimap_.get() : nullptr);
    if (shown) minimap_->sync_scroll();
    set_needs_layout();
}

void text_sheet_container_control::on_focus_gained() {
    if (!sheet) return;
    if (sheet::handler* h = sheet->holder()) h->on_sheet_focused(sheet);
}
