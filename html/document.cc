/*
 * Sets a document up with its names, makes its fonts and tears it down again. Each face made here
 * is listed in `faces`, and the destructor gives it back to the factory.
 */
#include "html/document.h"

#include <utility>

#include "html/html_names.h"
#include "html/shared_style_sheets.h"

namespace minihtml {

document::document(font_factory* fonts, image_loader* images) : fonts(fonts), images(images) {
    preload_html_names(&names);
}

document::document(font_factory* fonts, image_loader* images, SP<shared_style_sheets const> shared)
    : document(fonts, images) {
    sheets = std::move(shared);
    // Null sheets leave the document with the built-in names alone.
    if (!sheets) return;
    // A fresh table holds the built-in names as the sheets' did: the rest
    // interned in their order get the sheets' ids.
    for (unsigned long id = names.size(); id < sheets->names.size(); ++id)
        names.intern16(sheets->names.string16(static_cast<uint16_t>(id)));
}

document::~document() {
    for (font_face* face : faces) fonts->release_face(face);
    faces.clear();
    names.clear();
    arena.clear();
    root.reset();
}

font_face* document::create_face(std::vector<substring> const& families, uint32_t weight, uint32_t style,
                                 float size) {
    unsigned const bits = (weight == 1 ? face_bold : 0u) | (style == 1 ? face_italic : 0u);
    font_face* face = nullptr;
    for (substring family : families) {
        if (!fonts->has_font(family)) continue;
        face = fonts->create_face(family, bits, size);
        // Only the first known family is tried; if its face cannot be made, "serif" is next.
        break;
    }
    if (!face) face = fonts->create_face("serif", bits, size);
    // Even "serif" may give null, which is returned but not listed.
    if (face) faces.push_back(face);
    return face;
}

}  // namespace minihtml
