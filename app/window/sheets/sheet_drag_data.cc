/*
 * Hands out the dragged sheet as a plain pointer, with no added reference, when the type asked for
 * matches.
 */
#include "app/window/sheets/sheet_drag_data.h"

bool sheet_drag_data::get(substring type, void** out) {
    if (type != substring(sheet_drag_type) || !sheet_) return false;
    *out = sheet_.get();
    return true;
}

sheet* sheet_of_drag_data(internal_drag_drop_data* data) {
    void* found = nullptr;
    if (!data || !data->get(sheet_drag_type, &found)) return nullptr;
    return static_cast<sheet*>(found);
}
