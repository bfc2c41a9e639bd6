/*
 * Keeps the dragged regions and an open edit alive for as long as the payload is in use. The
 * constructor stores the regions and opens the edit, get_text() and delete_data() read the regions
 * back from the view's store, and end() undoes both steps. A null view marks the payload as ended,
 * and every method that needs the view checks it first.
 */
#include "tandril/text/control/drag/selected_text_drag_data.h"

#include <utility>

#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

selected_text_drag_data::selected_text_drag_data(SP<tandril_text_control> dragging, SP<TextBufferView> shown)
    : owner(std::move(dragging)), view(std::move(shown)) {
    region_entry dragged;
    dragged.regions = view->selection();
    dragged.undo_ignores = true;
    view->regions()[region_key_drag_area] = std::move(dragged);
    view->buffer->begin_edit("");
}

selected_text_drag_data::~selected_text_drag_data() { end(); }

void selected_text_drag_data::end() {
    if (!view) return;
    view->regions().erase(region_key_drag_area);
    view->buffer->end_edit(view.get(), false, false);
    // Cleared before the owner is told, so that a nested call of end() returns at once.
    view = nullptr;
    owner->forget_text_drag(this);
    owner = nullptr;
}

std::vector<substring> selected_text_drag_data::targets() const {
    return {"text/plain;charset=utf-8", "text/plain"};
}

bool selected_text_drag_data::get_text(substring type, std::string* text) const {
    if (!view || !type.begins_with("text/")) return false;
    auto const found = view->regions().find(region_key_drag_area);
    if (found == view->regions().end()) return false;
    bool first = true;
    for (SelectionRegion const& r : found->second.regions) {
        // Text is appended to what the caller passed in; regions holding "ab" and "cd" add "ab", a
        // line feed and "cd".
        if (!first) text->push_back('\n');
        first = false;
        text->append(view->buffer->substr_utf8(r));
    }
    return true;
}

void selected_text_drag_data::delete_data(substring) {
    if (!view) return;
    auto const found = view->regions().find(region_key_drag_area);
    if (found == view->regions().end()) return;
    // A copy, so that the loop does not depend on the store while the buffer changes.
    SelectionSet const dragged = found->second.regions;
    TextBuffer& buffer = *view->buffer;
    buffer.begin_edit("");
    // Goes from last to first because an erase shifts the text after it: with {2,4} and {8,10},
    // erasing {2,4} first would move the second region to {6,8}.
    for (size_t i = dragged.size(); i-- > 0;) {
        SelectionRegion r = dragged[i];
        buffer.erase(r);
    }
    buffer.end_edit(view.get(), false, false);
}
