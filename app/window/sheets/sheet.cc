/*
 * Builds a sheet's tool tip path from its file name and reports only real label suffix changes to
 * its holder.
 */
#include "app/window/sheets/sheet.h"

#include "core/path_functions.h"

std::string sheet::display_path() { return ::display_path(file_name()); }

void sheet::set_label_suffix(substring suffix) {
    if (substring(label_suffix_) == suffix) return;
    label_suffix_.assign(suffix.begin, suffix.end);
    if (handler_) handler_->on_sheet_status_changed(this);
}
