#include "ui/bindings/key_binding_table.h"

#include <utility>

namespace {

bool same_trigger(key_binding const& a, key_binding const& b) { return a.keys == b.keys && a.contexts == b.contexts; }

}  // namespace

void key_binding_table::changed() {
    found.clear();
    ++change_count;
}

void key_binding_table::add(key_binding binding) {
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (same_trigger(*it, binding)) {
            all.erase(it);
            break;
        }
    }
    all.push_back(std::move(binding));
    changed();
}

void key_binding_table::add_all(key_binding_table const& other) {
    if (&other == this) return;
    if (all.empty()) {
        all = other.all;
        changed();
        return;
    }
    reserve(other.all.size());
    for (key_binding const& b : other.all) add(b);
}

void key_binding_table::clear() {
    all.clear();
    all.shrink_to_fit();
    changed();
}

key_binding const* key_binding_table::find_binding_for_command(substring command) {
    std::string_view const text(command.begin, command.length());
    if (auto cached = found.find(text); cached != found.end()) return &all[cached->second];
    std::size_t index = all.size();
    for (std::size_t i = all.size(); i-- > 0;) {
        if (all[i].contexts.empty() && all[i].command == text) {
            index = i;
            break;
        }
    }
    if (index == all.size()) {
        for (std::size_t i = all.size(); i-- > 0;) {
            if (all[i].command == text) {
                index = i;
                break;
            }
        }
    }
    if (index == all.size()) return nullptr;
    found.emplace(all[index].command, index);
    return &all[index];
}
