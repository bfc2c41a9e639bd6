#include "app/window/status_bar/panel_switcher_menu.h"

#include <algorithm>
#include <cctype>

#include "core/json_writer.h"
#include "core/string_buffer.h"

namespace {

struct known_panel {
    char const* name;
    char const* caption;
    char const* extra;  // members after "panel" in the command's arguments
    bool output;
};

constexpr known_panel known_panels[] = {
    {"console", "Console", ", \"toggle\": true", false},
    {"find", "Find", ", \"reverse\": false", false},
    {"find_in_files", "Find in Files", "", false},
    {"output.find_results", "Find Results", "", false},
    {"output.exec", "Build Results", "", true},
    {"replace", "Replace", ", \"reverse\": false", false},
};

constexpr char output_prefix[] = "output.";

known_panel const* find_known(substring name) {
    for (known_panel const& k : known_panels) {
        if (name == substring(k.name)) return &k;
    }
    return nullptr;
}

std::string show_command(substring name, char const* extra) {
    string_buffer arguments;
    arguments.append(substring("show_panel {\"panel\": "));
    write_json_string(name, &arguments);
    arguments.append(substring(extra));
    arguments += '}';
    return arguments.str();
}

bool caption_before(px_menu_entry const& a, px_menu_entry const& b) {
    return substring(a.caption).icompare(substring(b.caption)) < 0;
}

px_menu_entry separator() {
    px_menu_entry entry;
    entry.caption = "-";
    return entry;
}

}  // namespace

std::string panel_caption(substring name) {
    if (known_panel const* k = find_known(name)) return k->caption;
    if (!name.begins_with(output_prefix)) return name.str();
    std::string words = name.substr(sizeof output_prefix - 1).str();
    bool word_start = true;
    for (char& c : words) {
        if (c == '_') c = ' ';
        if (word_start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        word_start = c == ' ';
    }
    return "Output: " + words;
}

std::vector<px_menu_entry> panel_switcher_entries(std::vector<switchable_panel> const& panels, bool panel_shown) {
    std::vector<px_menu_entry> main_items, output_items;
    for (switchable_panel const& panel : panels) {
        substring const name(panel.name);
        if (panel.unlisted || (panel.empty && name == substring("output.find_results"))) continue;
        known_panel const* k = find_known(name);
        px_menu_entry entry;
        entry.caption = panel_caption(name);
        entry.command = show_command(name, k ? k->extra : "");
        bool const output = k ? k->output : name.begins_with(output_prefix);
        (output ? output_items : main_items).push_back(std::move(entry));
    }
    std::stable_sort(main_items.begin(), main_items.end(), caption_before);
    std::stable_sort(output_items.begin(), output_items.end(), caption_before);

    std::vector<px_menu_entry> menu;
    if (panel_shown) {
        px_menu_entry hide;
        hide.caption = "Hide Panel";
        hide.command = "hide_panel";
        menu.push_back(std::move(hide));
        menu.push_back(separator());
    }
    for (std::size_t i = 0; i < main_items.size(); ++i) {
        menu.push_back(std::move(main_items[i]));
        if (i == 0) menu.push_back(separator());
    }
    if (!output_items.empty()) {
        menu.push_back(separator());
        for (px_menu_entry& entry : output_items) menu.push_back(std::move(entry));
    }
    return menu;
}
