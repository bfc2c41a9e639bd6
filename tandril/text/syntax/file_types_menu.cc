#include "tandril/text/syntax/file_types_menu.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/command_string.h"
#include "core/path_functions.h"

namespace {

constexpr char const assign_caption[] = "Open all with current extension as...";

// "Packages/JSON/JSON.corvane-syntax" is in the package "JSON".
substring package_of(substring path) {
    if (!path.begins_with("Packages/")) return {};
    substring rest = path.substr(9);
    char const* slash = rest.find('/');
    return slash ? substring(rest.begin, slash) : substring();
}

// Menu captions keep newlines, quotes and backslashes visible.
std::string escaped_caption(substring text) {
    std::string out;
    for (char const* p = text.begin; p < text.end; ++p) {
        char const c = *p;
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

menu_item make_item(substring caption, std::string const& command, memory_arena* arena) {
    menu_item item;
    item.caption = caption;
    item.command = dupstr(substring(command), arena);
    item.check_box = true;
    return item;
}

menu_item& group_in(menu_item& parent, substring group) {
    for (menu_item& child : parent.children)
        if (child.command.empty() && child.caption == group) return child;
    menu_item made;
    made.caption = group;
    parent.children.push_back(std::move(made));
    return parent.children.back();
}

void sort_children(std::vector<menu_item>::iterator begin, std::vector<menu_item>::iterator end) {
    std::stable_sort(begin, end, [](menu_item const& a, menu_item const& b) {
        return strcasecmp(a.caption.str().c_str(), b.caption.str().c_str()) < 0;
    });
}

}  // namespace

std::unique_ptr<menu_item> build_file_types_tree(std::vector<file_type_choice> const& visible, memory_arena* arena) {
    auto root = std::make_unique<menu_item>();
    menu_item assign;
    assign.caption = assign_caption;
    root->children.push_back(std::move(assign));
    menu_item separator;
    separator.caption = "-";
    root->children.push_back(std::move(separator));

    std::map<std::string, int> per_package;
    for (file_type_choice const& choice : visible) ++per_package[package_of(choice.path).str()];

    for (file_type_choice const& choice : visible) {
        substring const shown = choice.name.empty() ? base_name(choice.path) : choice.name;
        substring const caption = dupstr(substring(escaped_caption(shown)), arena);
        substring const package = package_of(choice.path);
        bool const grouped = per_package[package.str()] >= 2 && package != substring("XML") && package != substring("C++");
        substring const group = grouped ? dupstr(base_name(package), arena) : substring();

        value arguments;
        arguments.set_object()["syntax"] = value(choice.path);
        menu_item& set_parent = grouped ? group_in(*root, group) : *root;
        set_parent.children.push_back(make_item(caption, format_command_string("set_file_type", arguments), arena));
        menu_item& assign_parent = grouped ? group_in(root->children[0], group) : root->children[0];
        assign_parent.children.push_back(
            make_item(caption, format_command_string("assign_file_type", arguments), arena));
    }

    sort_children(root->children.begin() + 2, root->children.end());
    sort_children(root->children[0].children.begin(), root->children[0].children.end());
    for (menu_item& child : root->children)
        if (child.command.empty()) sort_children(child.children.begin(), child.children.end());
    for (menu_item& child : root->children[0].children)
        if (child.command.empty()) sort_children(child.children.begin(), child.children.end());
    return root;
}
