#pragma once
// The invariants of a parsed document's tree, for tests and the sanitizer
// builds: a root html without parent, children whose parent is their
// element, at most 511 levels below the root, no empty texts, attributes
// ascending by id with the id and class attributes mirrored, void elements
// without children.

#include <string>

namespace minihtml {

class document;

// The first violation found, or empty.
std::string check_document_tree(document const& doc);

}  // namespace minihtml
