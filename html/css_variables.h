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
    void erase(substring name) { by_name.erase(view_of(name)); }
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

// What the custom properties set on one element replaced, so that leaving
// its subtree restores them: one entry per name, the state before the
// element's first setting of it.
class css_variable_undo {
public:
    // Sets the name to the declaration, remembering the earlier state once.
    void set(css_variables* variables, css_declaration const* declaration) {
        std::string_view const name(declaration->name.begin, declaration->name.length());
        if (!previous.count(name)) previous.emplace(name, variables->find(declaration->name));
        variables->insert(declaration);
    }
    void play_back(css_variables* variables) const {
        for (auto const& [name, declaration] : previous) {
            if (declaration) {
                variables->insert(declaration);
            } else {
                variables->erase(substring(name.data(), name.data() + name.size()));
            }
        }
    }

private:
    std::unordered_map<std::string_view, css_declaration const*> previous;
};
