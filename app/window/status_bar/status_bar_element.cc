/*
 * Moves an element's subscriptions from one sheet's view and buffer to the next, leaving the old
 * ones before the followed sheet changes.
 */
#include "app/window/status_bar/status_bar_element.h"

#include "app/window/sheet_kinds/text_sheet.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

view_status_bar_element::~view_status_bar_element() { unwatch(); }

void view_status_bar_element::set_sheet(sheet* s) {
    if (followed.get() == s) return;
    unwatch();
    followed = s;
    if (SP<TextBufferView> const v = view()) watch_view(*v);
    // Subscribers hear of the switch even when the new sheet has no view, since the old text is
    // stale then too.
    notify();
}

SP<TextBufferView> view_status_bar_element::view() const { return get_sheet_view(followed.get()); }

void view_status_bar_element::unwatch() {
    SP<TextBufferView> const v = view();
    if (!v) return;
    v->buffer->remove_listeners(this);
    v->remove_listeners(this);
}
