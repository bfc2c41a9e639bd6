/*
 * Walks a document's element tree from the root and returns the text of the first broken rule, or
 * an empty string. check_document_tree() tests what holds for the root alone; check_element() then
 * tests an element before recursing into its children in order.
 */
#include "html/check_document_tree.h"

#include "html/document.h"
#include "html/html_names.h"

namespace minihtml {

namespace {

std::string check_element(document const& doc, element_node const& e, int depth) {
    // The root has depth 0, so 511 passes and 512 fails. Testing this first also bounds the
    // recursion.
    if (depth > 511) return "an element lies more than 511 levels below the root";
    if (is_void_tag(e.tag) && !e.children.empty()) return "a void element has children";
    for (size_t i = 1; i < e.attributes.size(); ++i) {
        // The >= rejects duplicates as well as disorder: ids 4, 7, 7 fail at the last pair.
        if (e.attributes[i - 1].first >= e.attributes[i].first) return "attributes are not ascending by id";
    }
    substring const* id = e.attribute(name_id);
    if (e.has_id != (id != nullptr)) return "has_id disagrees with the id attribute";
    if (id && doc.names.find16(*id) != e.id_value) return "id_value is not the id attribute's name";
    if (!e.attribute(name_class) && !e.classes.empty()) return "classes without a class attribute";
    for (auto const& child : e.children) {
        if (child->parent != &e) return "a child's parent is not its element";
        if (auto const* text = dynamic_cast<text_node const*>(child.get())) {
            if (text->text.empty()) return "an empty text node";
        } else if (std::string problem = check_element(doc, static_cast<element_node const&>(*child), depth + 1);
                   !problem.empty()) {
            return problem;
        }
    }
    return {};
}

}  // namespace

std::string check_document_tree(document const& doc) {
    // A document without a root passes.
    if (!doc.root) return {};
    if (doc.root->tag != name_html) return "the root is not html";
    if (doc.root->parent) return "the root has a parent";
    return check_element(doc, *doc.root, 0);
}

}  // namespace minihtml
