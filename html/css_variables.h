#pragma once
// css_variables: custom properties ("--name", compared byte for byte) to the
// declaration that defines them, for var(). Does not own the declarations.

#include <string_view>
#include <unordered_map>

#include "core/substring.h"
#include "html/css_value.h"

class css_variables {
public:
    // A later declaration of the same name replaces the earlier.
    void insert(css_declaration const* declaration) {
        by_name[view_of(declaration->name)] = declaration;
    }
    // Null when the name is not defined.
    css_declaration const* find(substring name) const {
        auto found = by_name.find(view_of(name));
        return found == by_name.end() ? nullptr : found->second;
    }
    unsigned long size() const { return by_name.size(); }
    auto begin() const { return by_name.begin(); }
    auto end() const { return by_name.end(); }

private:
    static std::string_view view_of(substring s) { return std::string_view(s.begin, s.length()); }

    std::unordered_map<std::string_view, css_declaration const*> by_name;
};
