#include "app/window/commands/window_command.h"

#include "app/window/edit_window.h"
#include "core/expand_variables.h"

std::map<std::string, std::string> window_variables(edit_window* w) {
    std::map<std::string, std::string> out;
    value const vars = w->extract_variables(false);
    if (vars.kind() != vkOBJECT) return out;
    for (auto const& [key, v] : vars.as_object()) {
        if (v.kind() == vkSTRING) out[key] = v.as_string();
    }
    return out;
}

std::string expand_window_variables(edit_window* w, std::string const& text) {
    return expand_variables(window_variables(w), text);
}

std::vector<std::string> string_entries(value const& args, char const* key) {
    std::vector<std::string> out;
    value const* list = nullptr;
    if (!args.find_member(key, &list) || list->kind() != vkARRAY) return out;
    for (value const& entry : list->as_array()) {
        if (entry.kind() == vkSTRING) out.push_back(entry.as_string());
    }
    return out;
}

std::string string_argument(value const& args, char const* key) {
    std::string out;
    args.get_member(key, &out);
    return out;
}
