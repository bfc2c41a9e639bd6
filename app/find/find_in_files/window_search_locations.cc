/*
 * Reads folders, buffers and the active file out of an editor window at the moment of each call,
 * keeping no copy between calls. The listing of open buffers and the name of the current file
 * share one naming helper, so the two can be compared with each other. Sheets that hold search
 * results are kept out of the listing, so a search doesn't find its own output.
 */
#include "app/find/find_in_files/window_search_locations.h"

#include "app/window/app_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "file_search/where_list.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

std::string buffer_name(text_sheet& s) {
    TextBuffer const& buffer = *s.buffer();
    return untitled_buffer_name(substring(s.file_name()), buffer.id(), substring(buffer.name()));
}

}  // namespace

bool is_find_results_sheet(sheet* s) {
    // The cast gives null for a null sheet as well as for one of another kind, so callers may pass
    // either.
    auto* text = dynamic_cast<text_sheet*>(s);
    return text && text->buffer() && text->name() == substring("Find Results") && text->file_name().empty() &&
           text->buffer()->is_scratch();
}

std::vector<std::string> window_search_locations::open_folders() const {
    std::vector<std::string> out;
    folder_list const& folders = *window.folder_list();
    for (int i = 0; i < folders.folder_count(); ++i) out.push_back(folders.folder_at(i).path);
    return out;
}

std::vector<open_buffer_text> window_search_locations::open_buffers() const {
    std::vector<open_buffer_text> out;
    for (SP<sheet> const& s : window.sheet_list()->all_sheets()) {
        auto* text = dynamic_cast<text_sheet*>(s.get());
        if (!text || !text->buffer() || is_find_results_sheet(text)) continue;
        out.push_back({buffer_name(*text), text->file_name(), text->buffer()->text()});
    }
    return out;
}

std::optional<std::string> window_search_locations::current_file() const {
    auto* text = dynamic_cast<text_sheet*>(window.sheet_list()->active_sheet());
    // Unlike the listing above, this also needs a view, and it doesn't leave out a results sheet.
    if (!text || !text->buffer() || !text->view()) return std::nullopt;
    return buffer_name(*text);
}

std::string window_search_locations::default_directory() const { return window.default_directory(); }
