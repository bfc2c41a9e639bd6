#pragma once
// The selectors of HTML style sheets as the style engine orders them: a
// selector is its parts joined by descendant combinators, the outermost
// ancestor first. Names are 16-bit ids of the engine's string table.

#include <cstdint>
#include <string>
#include <vector>

class string_table;

struct selector_part {
    int16_t id = -1;       // after "#"; -1 for none
    int16_t element = -1;  // -1: any element
    std::vector<int16_t> classes;
};

using style_selector = std::vector<selector_part>;

// Per part an element counts 1, each class 256 and an id 65536, ancestors
// included; the sum wraps as an unsigned 32-bit number.
uint32_t selector_specificity(style_selector const& selector);
// "div.a.b#x": the element, the classes, then the id; "*" when empty.
std::string selector_part_to_string(string_table const& names, selector_part const& part);
