#pragma once
// The document tree: elements and text nodes. Names are ids of the
// document's string table; texts view the source, a reference table's text
// or the document's arena, never owned by the node.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/substring.h"
#include "html/computed_style.h"

class string_table;

namespace minihtml {

class element_node;

class dom_node {
public:
    virtual ~dom_node() = default;
    element_node* parent = nullptr;  // null at the root
};

class text_node : public dom_node {
public:
    explicit text_node(substring text) : text(text) {}
    substring text;
};

class element_node : public dom_node {
public:
    explicit element_node(uint16_t tag) : tag(tag) {}

    // `id` is interned as id_value; `class` is split at spaces into the
    // class list. A repeated attribute keeps its last value.
    void set_attribute(uint16_t name, substring value, string_table* names);
    // Null when the element has no such attribute.
    substring const* attribute(uint16_t name) const;
    // Appends the child and becomes its parent.
    dom_node* append(std::unique_ptr<dom_node> child);

    uint16_t tag;
    bool has_id = false;
    uint16_t id_value = 0;
    std::vector<uint16_t> classes;
    // Ascending by attribute id, one entry per id.
    std::vector<std::pair<uint16_t, substring>> attributes;
    std::vector<std::unique_ptr<dom_node>> children;
    computed_style style;
};

// The node itself or its nearest ancestor element with that tag, or null.
element_node* find_ancestor_with_tag(dom_node* node, uint16_t tag);
// The elements with that tag in the subtree, the element included, in
// document order.
std::vector<element_node*> find_elements_with_tag(element_node* element, uint16_t tag);
// The root's first direct child that is a body, or null.
element_node* find_body(element_node* root);
// Every descendant text, in document order, appended to `out`.
void append_text_content(element_node const& element, std::string* out);

}  // namespace minihtml
