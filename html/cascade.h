#pragma once
// The cascade: the user-agent sheet, the control's sheet, the document's
// style elements and each element's style attribute, in that order of
// precedence; within a sheet by ascending specificity, then source order.
// Custom properties are visible in the subtree that declares them.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "html/css_variables.h"
#include "html/style_sheet.h"

namespace minihtml {

class document;
class element_node;
struct computed_style;
struct specified_style;

// The engine's built-in sheet.
extern char const user_agent_style_sheet[];

// A tag counts 1, each class 256 and an id 65536, over every compound.
uint32_t selector_specificity(std::vector<compound_selector> const& selector);
// The subject matches the element and every earlier compound an ancestor.
bool selector_matches(std::vector<compound_selector> const& selector, element_node const& element);

using rule_numbers = std::vector<uint32_t>;

class style_sheet {
public:
    // Sorted by specificity once build_index has run.
    std::vector<style_rule> rules;

    void build_index();
    // Applies every matching rule to one element, each once, in rule order.
    void apply(element_node const& element, specified_style const& parent, computed_style const& parent_computed,
               specified_style* style, css_variables* variables, css_variable_undo* undo, rule_numbers* candidates,
               rule_numbers* scratch) const;
    // candidates := the sorted union of candidates and the rules indexed
    // under the name.
    void merge_candidates(uint16_t name, rule_numbers* candidates, rule_numbers* scratch) const;

private:
    std::unordered_map<uint16_t, rule_numbers> index;  // by the subject's id, tag and class names
    rule_numbers universal;                            // subjects without any name
};

struct cascade_sheets {
    style_sheet const* user_agent;
    style_sheet const* extra;
    style_sheet const* document;
};

// Styles the element and its subtree.
void cascade_element(document* doc, element_node* element, cascade_sheets const& sheets,
                     specified_style const& parent, computed_style const& parent_computed, css_variables* variables,
                     rule_numbers* candidates, rule_numbers* scratch);

}  // namespace minihtml
