/*
 * Walks the history from position 0 and collects menu entries until the limit or the end is
 * reached.
 */
#include "app/window/history_entry/history_menu.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/history_list.h"

namespace {

constexpr size_t most_items = 8;

}  // namespace

std::vector<px_menu_entry> history_menu_entries(history_list const& history) {
    std::vector<px_menu_entry> out;
    std::unordered_set<std::string> taken;
    for (int i = 0; i < history.size() && out.size() < most_items; ++i) {
        std::string const& text = history.at(i);
        // The first text met wins, so a repeated one keeps its newest place; texts differing only
        // in line feeds both stay.
        if (text.empty() || !taken.insert(text).second) continue;
        px_menu_entry item;
        item.caption = text;
        std::replace(item.caption.begin(), item.caption.end(), '\n', ' ');
        item.command = text;
        out.push_back(std::move(item));
    }
    return out;
}
