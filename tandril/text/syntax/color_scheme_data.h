#pragma once
// ColorSchemeData: a colour scheme as read from its layered files, before
// it is compiled into a SelectorStyler; it lives only during a load. And
// the scope aliases that copy rules of an older scope name to the newer.

#include <map>
#include <string>
#include <vector>

#include "tandril/text/syntax/color_value.h"

struct SchemeRule {
    ColorValue scope;
    ColorValue foreground;
    ColorValue background;
    ColorValue selection_foreground;
    ColorValue foreground_adjust;
    ColorValue font_style;
    std::vector<ColorValue> foreground_list;
};

struct ColorSchemeData {
    std::map<std::string, ColorValue> globals;
    std::map<std::string, ColorValue> variables;
    std::vector<SchemeRule> rules;
};

struct ScopeAlias {
    std::string new_scope;
    std::string old_scope;
    bool defined = false;
    bool copied = false;
    SchemeRule rule;
};

// The aliases every load starts from, newer name first.
std::vector<ScopeAlias> initial_scope_aliases();
