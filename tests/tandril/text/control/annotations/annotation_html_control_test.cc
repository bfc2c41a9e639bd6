// An inline annotation painted in real fonts: the "⏎" that says more is
// hidden stands in the annotation's line, level with its text; and one
// drawn again after a change shows the change, as a new one would, rather
// than the pixels it kept.

#include "tandril/text/control/annotations/annotation_html_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/points_to_pixels.h"
#include "render/px_canvas_font_factory.h"
#include "render/render_context.h"
#include "render/unicode_font.h"
#include "tandril/text/control/annotations/annotation_style.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/pixel_surface.h"

namespace {

class annotation_html_control_threads : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

// The first and last rows holding a pixel other than white in columns
// [x0, x1); first > last when none does.
std::pair<int, int> inked_rows(pixel_surface const& surface, int x0, int x1) {
    int first = surface.height, last = -1;
    for (int y = 0; y < surface.height; ++y)
        for (int x = x0; x < x1; ++x)
            if ((surface.at(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return {first, last};
}

TEST_F(annotation_html_control_threads, the_more_mark_is_inked_on_the_rows_of_the_same_character_in_the_text) {
    px_canvas_font_factory fonts;
    for (float const points : {9.0f, 11.0f, 16.0f}) {
        SCOPED_TRACE(points);
        UnicodeFont* const font = fonts.get_font("DejaVu Sans Mono", 0, points);
        SP<annotation_html_control> shown(new annotation_html_control(false));
        // In pixels, as the view gives the size of its font.
        shown->set_css(annotation_css("DejaVu Sans Mono", points_to_pixels(points), ""));
        // The text is the mark itself, past the bar.
        shown->set_html("\xC2\xA0\xC2\xA0\xC2\xA0\xE2\x8F\x8E");
        shown->line_height = font->size;
        shown->mark_font = font;
        shown->right_space = 27;
        // One of several on its line: the mark shows beside one line of text.
        shown->several = true;
        ASSERT_TRUE(shown->shows_more_mark());

        int const width = 300, line = static_cast<int>(std::ceil(font->size));
        // Room below the line, where a mark drawn too low would show.
        pixel_surface surface(width, 3 * line);
        px_render_context* const context = surface.context();
        context->fill_rect(rect_style(0xFFFFFFFFu), {0, 0, double(width), double(surface.height)});
        shown->set_frame({0, 0, double(width), double(line + 1)});
        shown->layout();
        shown->draw(context, {0, 0, double(width), double(surface.height)});

        auto const mark = inked_rows(surface, width - 40, width);
        auto const text = inked_rows(surface, 12, width / 2);
        ASSERT_LE(text.first, text.second) << "no text inked";
        EXPECT_GE(mark.first, 0);
        EXPECT_LT(mark.second, line);
        EXPECT_EQ(mark, text) << "mark rows " << mark.first << ".." << mark.second << ", text rows " << text.first
                              << ".." << text.second;
    }
}

std::vector<uint32_t> pixels_of(pixel_surface const& surface) {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) out.push_back(surface.at(x, y));
    return out;
}

struct annotation_change {
    char const* name;
    void (*apply)(annotation_html_control&);
};

TEST_F(annotation_html_control_threads, a_change_is_drawn_as_a_new_annotation_draws_it_not_from_kept_pixels) {
    px_canvas_font_factory fonts;
    UnicodeFont* const font = fonts.get_font("DejaVu Sans Mono", 0, 11);
    int const line = static_cast<int>(std::ceil(font->size));
    auto make = [&] {
        SP<annotation_html_control> made(new annotation_html_control(false));
        made->set_css(annotation_css("DejaVu Sans Mono", points_to_pixels(11), "html { background-color: #e0f0e0; }"));
        made->set_html("<b>note</b> 7");
        made->line_height = font->size;
        made->mark_font = font;
        made->right_space = 6;
        made->set_frame({0, 0, 120, double(line + 1)});
        return made;
    };
    annotation_change const changes[] = {
        {"content", [](annotation_html_control& a) { a.set_html("<b>note</b> 8"); }},
        {"width", [](annotation_html_control& a) { a.set_frame({0, 0, 90, a.frame().y1}); }},
        {"theme", [](annotation_html_control& a) {
             a.set_css(annotation_css("DejaVu Sans Mono", points_to_pixels(11),
                                      "html { background-color: #203040; color: #e0e0a0; }"));
         }},
        {"theme's text colour alone", [](annotation_html_control& a) {
             a.set_css(annotation_css("DejaVu Sans Mono", points_to_pixels(11),
                                      "html { background-color: #e0f0e0; color: #a02020; }"));
         }},
        {"bar colour", [](annotation_html_control& a) { a.set_colour("#ff0000"); }},
        {"dimmed", [](annotation_html_control& a) { a.set_dimmed(true); }},
        {"more mark", [](annotation_html_control& a) {
             a.several = true;
             a.right_space = 27;
         }},
    };
    for (annotation_change const& change : changes) {
        SCOPED_TRACE(change.name);
        // Drawn where a scroll puts it, twice, the second time copied.
        auto paint = [&](annotation_html_control& shown) {
            auto surface = std::make_unique<pixel_surface>(160, 3 * line);
            px_render_context* const context = surface->context();
            context->fill_rect(rect_style(0xFFFFFFFFu), {0, 0, 160, double(surface->height)});
            context->translate(7, 5);
            shown.layout();
            shown.draw(context, {0, 0, shown.frame().x1, shown.frame().y1});
            return surface;
        };
        SP<annotation_html_control> const shown = make();
        auto const before = paint(*shown);
        paint(*shown);
        ASSERT_TRUE(shown->keeps_pixels());
        change.apply(*shown);
        auto const after = paint(*shown);
        SP<annotation_html_control> const fresh = make();
        change.apply(*fresh);
        auto const expected = paint(*fresh);
        EXPECT_FALSE(pixels_of(*before) == pixels_of(*expected)) << "the change shows";
        EXPECT_TRUE(pixels_of(*after) == pixels_of(*expected));
    }
}

}  // namespace
