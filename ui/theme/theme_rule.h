#pragma once
// One rule of a loaded theme: the controls it selects (by theme classes,
// attribute bits and ancestors) and the property items it gives them.

#include <cstdint>
#include <vector>

#include "ui/theme/theme_class_list.h"
#include "ui/theme/theme_property_items.h"

struct theme_selector {
    theme_class_list class_name;
    uint64_t attribute_mask = 0;
    uint64_t attribute_value = 0;

    bool attributes_match(uint64_t bits) const { return (bits & attribute_mask) == attribute_value; }
    // The class test of a selector against a control's classes: all of an
    // empty list, one class held, two held in that order, three exactly.
    bool classes_match(theme_class_list const& classes) const;
};

struct theme_rule {
    theme_selector selector;  // its class list never empty
    std::vector<theme_selector> parents;  // outermost first
    std::vector<theme_property> properties;
    std::vector<computed_theme_property> computed_properties;
    std::vector<animated_theme_property> animated_properties;
    std::vector<keyframed_theme_property> keyframed_properties;
};
