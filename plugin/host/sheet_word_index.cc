/*
 * Finds a sheet's word index by searching for the window that holds it and passing that window to
 * the installed function. Both steps happen at each query, so a sheet that changes windows, or a
 * function installed later, needs no new provider.
 */
#include "plugin/host/sheet_word_index.h"

#include <utility>

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "index/words/word_index.h"
#include "plugin/host/plugin_windows.h"

namespace {

window_word_index& installed() {
    static window_word_index find;
    return find;
}

edit_window* window_holding(sheet* s) {
    plugin_window_source* source = current_plugin_window_source();
    if (!s || !source) return nullptr;
    int32_t group = -1;
    int64_t tab = -1;
    bool transient = false;
    // The search needs places for group, tab and transient, but only whether the sheet was found
    // matters here.
    for (edit_window* window : source->windows())
        if (window->sheet_list()->find(s, &group, &tab, &transient)) return window;
    return nullptr;
}

}  // namespace

void set_window_word_index(window_word_index find) { installed() = std::move(find); }

view_plugin_handler::index_provider sheet_word_index_provider(sheet_text_control* control) {
    return [control]() -> SP<word_index> {
        edit_window* window = window_holding(control->sheet);
        return window && installed() ? installed()(*window) : nullptr;
    };
}
