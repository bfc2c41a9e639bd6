/*
 * Hands texts with references to the snippet expander; the overload for values walks arrays and
 * objects recursively and replaces each string where it stands.
 */
#include "core/expand_variables.h"

#include "core/expand_snippet_text.h"
#include "core/value.h"

std::string expand_variables(std::map<std::string, std::string> const& variables, substring text) {
    // Without '$' or '\' every character stands for itself.
    if (!text.find('$') && !text.find('\\')) return text.str();
    return expand_snippet_text(text.begin, text.end, variables);
}

void expand_variables(std::map<std::string, std::string> const& variables, value* v) {
    switch (v->kind()) {
    case vkSTRING: *v = value(expand_variables(variables, substring(v->as_string()))); break;
    case vkARRAY:
        // Bound by reference, so that the recursion changes the array's own element and not a
        // copy.
        for (value& element : v->as_array()) expand_variables(variables, &element);
        break;
    case vkOBJECT:
        for (auto& member : v->as_object()) expand_variables(variables, &member.second);
        break;
    default: break;
    }
}
