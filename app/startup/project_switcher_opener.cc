/*
 * Turns plain strings into the entries of a filter window and reports the picked row back together
 * with the state of Ctrl. open makes an arena and the entries, wraps both in one source and gives
 * that to open_filter_window with the window list's factory and theme.
 */
#include "app/startup/project_switcher_opener.h"

#include <memory>

#include "app/quick_panel/open_filter_window.h"
#include "app/quick_panel/overlay_input.h"
#include "tandril/text/control/tandril_text_control.h"
#include "app/windows/application_window_list.h"
#include "core/filter_entry.h"
#include "platform/interfaces/key_codes.h"

void project_switcher_opener::open(std::vector<std::string> const& rows, char const* caption,
                                   filter_state* remembered, function<void(int row, bool ctrl)> chosen) {
    if (!text) return;
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    for (std::string const& row : rows) entries.push_back(make_filter_entry(substring(row), arena.get(), true));
    // The entries were made with the arena, so both move into the source together and the arena is
    // not freed when open returns.
    SP<filter_source> source(new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr));
    filter_window_host host;
    host.factory = windows->window_factory();
    host.theme = windows->theme();
    open_filter_window(std::move(host), make_overlay_input(*text), nullptr, remembered, -1, caption, std::move(source),
                       [chosen = std::move(chosen)](int entry, input_event const& event) mutable {
                           // Modifiers are read from the event member that matches the kind; an
                           // event of another kind counts as Ctrl not held.
                           uint32_t modifiers = 0;
                           if (event.kind == key) modifiers = event.data.key.modifiers;
                           if (event.kind == mouse_button) modifiers = event.data.mouse_button.modifiers;
                           chosen(entry, (modifiers & key_modifier::ctrl) != 0);
                       });
}
