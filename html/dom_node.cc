/*
 * Keeps the node tree linked and searches it. Parents own their children through `children`, and
 * each child points back with a raw `parent`, so append sets both sides. Attributes stay sorted by
 * id, which lets set_attribute and attribute find an entry by binary search. Walks over a whole
 * subtree recurse once a level.
 */
#include "html/dom_node.h"

#include <algorithm>
#include <string>

#include "core/string_table.h"
#include "html/html_names.h"

namespace minihtml {

void element_node::set_attribute(uint16_t name, substring value, string_table* names) {
    if (name == name_id) {
        id_value = names->intern16(value);
        // Needed beside id_value, since 0 is a real id: the built-in name "class" has it.
        has_id = true;
    } else if (name == name_class) {
        // Only spaces separate classes; tabs and line breaks do not.
        classes.clear();
        // The loop also visits value.end, so the last word is stored before the break. In "a  b"
        // the second space finds p equal to word, and no empty class is added.
        char const* word = value.begin;
        for (char const* p = value.begin;; ++p) {
            if (p == value.end || *p == ' ') {
                if (p > word) classes.push_back(names->intern16(substring(word, p)));
                if (p == value.end) break;
                word = p + 1;
            }
        }
    }
    auto at = std::lower_bound(attributes.begin(), attributes.end(), name,
                               [](auto const& entry, uint16_t id) { return entry.first < id; });
    if (at != attributes.end() && at->first == name) {
        at->second = value;
    } else {
        // lower_bound gave the first larger id, so inserting there keeps the order the binary
        // searches rely on.
        attributes.insert(at, {name, value});
    }
}

substring const* element_node::attribute(uint16_t name) const {
    auto at = std::lower_bound(attributes.begin(), attributes.end(), name,
                               [](auto const& entry, uint16_t id) { return entry.first < id; });
    return at != attributes.end() && at->first == name ? &at->second : nullptr;
}

dom_node* element_node::append(std::unique_ptr<dom_node> child) {
    child->parent = this;
    children.push_back(std::move(child));
    // The node lives on the heap, so this pointer stays valid when the vector grows.
    return children.back().get();
}

element_node* find_ancestor_with_tag(dom_node* node, uint16_t tag) {
    for (; node; node = node->parent) {
        auto* element = dynamic_cast<element_node*>(node);
        if (element && element->tag == tag) return element;
    }
    return nullptr;
}

namespace {

void collect_with_tag(element_node* element, uint16_t tag, std::vector<element_node*>* out) {
    // Added before its children, which gives document order.
    if (element->tag == tag) out->push_back(element);
    for (auto const& child : element->children) {
        if (auto* e = dynamic_cast<element_node*>(child.get())) collect_with_tag(e, tag, out);
    }
}

}  // namespace

std::vector<element_node*> find_elements_with_tag(element_node* element, uint16_t tag) {
    std::vector<element_node*> found;
    collect_with_tag(element, tag, &found);
    return found;
}

element_node* find_body(element_node* root) {
    for (auto const& child : root->children) {
        auto* element = dynamic_cast<element_node*>(child.get());
        if (element && element->tag == name_body) return element;
    }
    return nullptr;
}

void append_text_content(element_node const& element, std::string* out) {
    for (auto const& child : element.children) {
        if (auto const* text = dynamic_cast<text_node const*>(child.get())) {
            out->append(text->text.begin, text->text.length());
        } else {
            // The cast is unchecked: a child that is not a text node must be an element.
            append_text_content(static_cast<element_node const&>(*child), out);
        }
    }
}

}  // namespace minihtml
