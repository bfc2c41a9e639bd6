#pragma once
// minihtml::document: one parsed HTML text with its tree, its interned
// names and the font faces made for it. Texts of the tree view the source,
// which the caller keeps alive and unchanged while the document lives.

#include <memory>
#include <vector>

#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "html/dom_node.h"
#include "html/engine_interfaces.h"

namespace minihtml {

struct specified_style;
class shared_style_sheets;

class document {
public:
    // Neither interface is owned; both outlive the document.
    document(font_factory* fonts, image_loader* images);
    // Starts with the names of the sheets, before anything is parsed, so
    // that apply_styles(base) can use their rules; the document keeps them.
    document(font_factory* fonts, image_loader* images, SP<shared_style_sheets const> sheets);
    ~document();
    document(document const&) = delete;
    document& operator=(document const&) = delete;

    // The first family the factory knows, else "serif"; weight and style
    // codes 1 are bold and italic, the size in px. The face stays in the
    // document's list until it is destroyed.
    font_face* create_face(std::vector<substring> const& families, uint32_t weight, uint32_t style, float size);

    // Cascades the user-agent sheet, the extra sheet, the style elements
    // and the style attributes onto every element; `base` stands for the
    // root's parent.
    void apply_styles(substring user_agent_sheet, substring extra_sheet, specified_style const& base);
    // The same with the sheets the document was made with; nothing
    // without them.
    void apply_styles(specified_style const& base);

    std::unique_ptr<element_node> root;  // null before a parse
    string_table names;                  // starts with the built-in names
    memory_arena arena;                  // joined values, decoded numeric references
    font_factory* fonts;
    image_loader* images;
    std::vector<font_face*> faces;  // in creation order
    SP<shared_style_sheets const> sheets;
};

}  // namespace minihtml
