// Parses arbitrary bytes as HTML and cascades the user-agent sheet, the
// same bytes as the control's sheet, the style elements and the style
// attributes: nothing crashes, the document always has a root, nesting
// stays within 511 levels below it, and every element gets a face.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/init_core.h"
#include "html/cascade.h"
#include "html/document.h"
#include "html/html_parser.h"
#include "html/specified_style.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

struct fixed_face : minihtml::font_face {
    double ascent() override { return 8; }
    double descent() override { return 2; }
    double text_width(char const* begin, char const* end) override { return double(end - begin) * 5; }
};

struct fixed_fonts : minihtml::font_factory {
    bool has_font(substring family) override { return family == "monospace"; }
    minihtml::font_face* create_face(substring, unsigned, float) override { return new fixed_face; }
    void release_face(minihtml::font_face* face) override { delete face; }
};

struct no_images : minihtml::image_loader {
    minihtml::image_extent image_size(substring) override { return minihtml::placeholder_image_size; }
};

void check(minihtml::element_node const& e, int depth) {
    fuzz_expect(depth <= 512, "nesting stays within 511 levels below the root and its implied body");
    fuzz_expect(e.style.face != nullptr, "every element has a face");
    for (auto const& child : e.children) {
        fuzz_expect(child->parent == &e, "a child's parent is its element");
        if (auto const* c = dynamic_cast<minihtml::element_node const*>(child.get())) check(*c, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    substring const text(reinterpret_cast<char const*>(data), reinterpret_cast<char const*>(data) + size);
    fixed_fonts fonts;
    no_images images;
    minihtml::document doc(&fonts, &images);
    minihtml::parse_html(text, &doc);
    fuzz_expect(doc.root != nullptr, "every parsed document has a root");
    doc.apply_styles(minihtml::user_agent_style_sheet, text, minihtml::initial_root_style());
    check(*doc.root, 0);
    return 0;
}
