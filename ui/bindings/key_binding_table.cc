#include "ui/bindings/key_binding_table.h"

#include <utility>

void key_binding_table::add(key_binding binding) {
    all.push_back(std::move(binding));
    found.clear();
}

std::vector<key_spec> const* key_binding_table::find_binding_for_command(substring name) {
    std::string const key = name.str();
    auto cached = found.find(key);
    if (cached == found.end()) {
        int bare = -1, with_arguments = -1;
        for (int i = static_cast<int>(all.size()) - 1; i >= 0 && bare < 0; --i) {
            std::string const& text = all[i].command;
            if (text == key) bare = i;
            else if (with_arguments < 0 && text.size() > key.size() && text.compare(0, key.size(), key) == 0 &&
                     text[key.size()] == ' ')
                with_arguments = i;
        }
        cached = found.emplace(key, bare >= 0 ? bare : with_arguments).first;
    }
    return cached->second < 0 ? nullptr : &all[cached->second].keys;
}
