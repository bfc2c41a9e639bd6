/*
 * These tests check fonts handed out by a factory through their measurements, then check what
 * drawing with them records. A request goes in as name, option bits and point size; the returned
 * font is compared by pointer, cast to its concrete type or asked for widths. Drawing goes through
 * a px_canvas into a recording context, whose lists of texts, lines, fills and polygons are
 * inspected afterwards. Those lists only grow, so expected counts depend on what the same context
 * has already received.
 */
#include "render/px_canvas_font_factory.h"

#include <gtest/gtest.h>

#include "render/font_entry.h"
#include "render/mock_fonts.h"
#include "render/null_font.h"
#include "render/px_canvas.h"
#include "render/px_unicode_font.h"
#include "tests/support/pinned_fonts.h"
#include "tests/render/recording_render_context.h"

namespace {

// Each test gets a fixture object of its own, and with it a new factory, so pointer comparisons
// involve only fonts requested in that test.
class measuring_fonts_threads : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
    px_canvas_font_factory factory;
};

// Measures the whole string as a half-open range of code points, so a combining mark counts as an
// element of its own.
float width_of(UnicodeFont* font, std::u32string const& text) {
    return font->width(text.data(), text.data() + text.size(), 0, 0);
}

TEST_F(measuring_fonts_threads, equal_requests_give_one_font) {
    UnicodeFont* a = factory.get_font("DejaVu Sans Mono", 0, 11);
    EXPECT_EQ(factory.get_font("DejaVu Sans Mono", 0, 11), a);
    // This bit changes the wrapper but not the font beneath it: the two UnicodeFont pointers
    // differ while both share one entry. The bits 1 and a different size, tried below, must also
    // give another wrapper.
    UnicodeFont* named = factory.get_font("DejaVu Sans Mono", 0x20000000, 11);
    EXPECT_NE(named, a);
    auto* px_a = dynamic_cast<px_unicode_font*>(a);
    auto* px_named = dynamic_cast<px_unicode_font*>(named);
    ASSERT_TRUE(px_a && px_named);
    EXPECT_EQ(px_a->entry(), px_named->entry());
    EXPECT_NE(factory.get_font("DejaVu Sans Mono", 1, 11), a);
    EXPECT_NE(factory.get_font("DejaVu Sans Mono", 0, 12), a);
    // 11 points are 44/3 pixels; the size is the line height rounded up.
    EXPECT_EQ(px_a->entry()->size, 11 * 4.0f / 3);
    // The entry keeps the fractional pixel size, about 14.67 here, while the wrapper's size is a
    // whole number taken from the line height and not from the point size.
    EXPECT_EQ(a->size, std::ceil(px_a->entry()->line_height()));
    EXPECT_TRUE(a->is_monospace());
    EXPECT_EQ(a->em_width(), px_a->entry()->em_width());
}

TEST_F(measuring_fonts_threads, option_bits_become_style_flags) {
    // italic (16) and grey antialiasing (4) in the option space.
    auto* font = dynamic_cast<px_unicode_font*>(factory.get_font("DejaVu Sans", 16 | 4 | 0x10000000, 10));
    ASSERT_NE(font, nullptr);
    // The option bits are translated, not copied: 16 becomes 2 and 4 becomes 8. The bit 0x10000000
    // leaves no trace in the entry's flags.
    EXPECT_EQ(font->entry()->flags, 2u | 8u);
}

TEST_F(measuring_fonts_threads, the_null_face) {
    UnicodeFont* font = factory.get_font("#Null", 0, 11);
    ASSERT_NE(dynamic_cast<NullFont*>(font), nullptr);
    // Three characters at a fixed 10 each.
    EXPECT_EQ(width_of(font, U"abc"), 30);
    EXPECT_EQ(font->ascent(), 7);
    EXPECT_EQ(font->descent(), 3);
    EXPECT_EQ(font->glyph_bounds(U'x'), (rect{0, 0.1, 10, 0.9}));
}

TEST_F(measuring_fonts_threads, the_password_font_measures_bullets) {
    UnicodeFont* font = factory.get_font("DejaVu Sans", 0x2000000, 11);
    ASSERT_NE(dynamic_cast<px_password_font*>(font), nullptr);
    float const bullet = font->advance(U'\u2022');
    EXPECT_GT(bullet, 0);
    EXPECT_EQ(width_of(font, U"abc"), width_of(font, U"xyz"));
    // The width depends on the number of characters only, so abc and xyz measure alike and even a
    // wide W advances by one bullet.
    EXPECT_EQ(width_of(font, U"abc"), 3 * bullet);
    EXPECT_EQ(font->advance(U'W'), bullet);
    // Longer than the mask: measured in pieces.
    std::u32string const long_text(600, U'w');
    EXPECT_EQ(width_of(font, long_text), 600 * bullet);

    recording_render_context context;
    px_canvas canvas(&context);
    font->draw(canvas, long_text.data(), long_text.data() + long_text.size(), color::from_rgba32(0xff000000u), false,
               {}, true, 2, 3, 10, 20);
    // A long text may reach the context as several runs, so the glyphs are summed over all of
    // them; 600 in total means none is lost or repeated where the pieces meet.
    unsigned long glyphs = 0;
    for (recorded_glyphs const& drawn : context.texts) {
        glyphs += drawn.glyphs.size();
        EXPECT_FALSE(drawn.faded);
    }
    EXPECT_EQ(glyphs, 600u);
    // The text starts at x = 2, so the right edge of the last piece shows that each piece begins
    // where the one before it ended.
    EXPECT_EQ(context.texts.back().x + context.texts.back().width, 2 + 600 * bullet);
}

TEST_F(measuring_fonts_threads, unprintable_flags_come_from_the_text_control_flags) {
    UnicodeFont* names = factory.get_font("DejaVu Sans Mono", 0x20000000 | 0x4000000, 11);
    UnicodeFont* codes = factory.get_font("DejaVu Sans Mono", 0x4000000, 11);
    UnicodeFont* plain = factory.get_font("DejaVu Sans Mono", 0, 11);
    float const em = plain->em_width();
    // In a monospaced font the replacement label takes one cell per character, brackets included.
    // Both labels for U+00A0 have six characters, so only U+0007 tells names (five cells) from
    // codes (six).
    EXPECT_EQ(names->advance(U'\u00A0'), 6 * em);  // <NBSP>
    EXPECT_EQ(codes->advance(U'\u00A0'), 6 * em);  // <0xa0>
    EXPECT_EQ(names->advance(U'\u0007'), 5 * em);  // <BEL>
    EXPECT_EQ(codes->advance(U'\u0007'), 6 * em);  // <0x07>
    // Without 0x4000000 the character is not replaced by a label and takes a single cell.
    EXPECT_EQ(plain->advance(U'\u00A0'), em);
    EXPECT_EQ(names->cached_char_width(U'\u0007'), 5 * em);
}

TEST_F(measuring_fonts_threads, the_canvas_draws_text_unless_it_draws_no_lines) {
    UnicodeFont* font = factory.get_font("DejaVu Sans Mono", 0, 11);
    std::u32string const spaced = U" x", plain = U"x ";
    // Both strings hold the same two characters; only the order differs. With no_lines set, the
    // one that starts with a space is not drawn and the other is. The context is shared by both
    // draws, so the counts run 0 then 1, against 1 then 2 normally.
    for (bool no_lines : {false, true}) {
        recording_render_context context;
        px_canvas canvas(&context, no_lines);
        font->draw(canvas, spaced.data(), spaced.data() + spaced.size(), {}, false, {}, false, 0, 0, 0, 0);
        EXPECT_EQ(context.texts.size(), no_lines ? 0u : 1u);
        font->draw(canvas, plain.data(), plain.data() + plain.size(), {}, false, {}, false, 0, 0, 0, 0);
        EXPECT_EQ(context.texts.size(), no_lines ? 1u : 2u);
        canvas.draw_line({}, 0, 0, 10, 0, 1);
        EXPECT_EQ(context.lines.size(), no_lines ? 0u : 1u);
    }
    // Other canvases draw no px text.
    MockCanvas mock;
    // There is nothing to assert on here: the test passes if drawing on a foreign canvas type
    // simply returns.
    font->draw(mock, plain.data(), plain.data() + plain.size(), {}, false, {}, false, 0, 0, 0, 0);
}

TEST(px_canvas_test, lines_fall_on_pixel_centres) {
    // Input ends come first, expected ends second. Only the coordinate shared by both ends moves,
    // to the nearest whole number plus a half: 3.2 gives 3.5 and 3.7 gives 4.5. Halves round
    // upwards, so -1.5 goes to -1 and then to -0.5. A diagonal line is left as it is.
    struct {
        double x0, y0, x1, y1;
        double ex0, ey0, ex1, ey1;
    } const cases[] = {
        {10, 5, 20, 5, 10, 5.5, 20, 5.5},
        {3.2, 0, 3.2, 9, 3.5, 0, 3.5, 9},
        {3.7, 0, 3.7, 9, 4.5, 0, 4.5, 9},
        {-1.5, 2, -1.5, 4, -0.5, 2, -0.5, 4},
        {0, 0, 5, 5, 0, 0, 5, 5},
    };
    for (auto const& c : cases) {
        recording_render_context context;
        px_canvas canvas(&context);
        canvas.draw_line(color::from_rgba32(0xff00ff00u), c.x0, c.y0, c.x1, c.y1, 2);
        ASSERT_EQ(context.lines.size(), 1u);
        recorded_line const& line = context.lines[0];
        EXPECT_EQ(line.x0, c.ex0);
        EXPECT_EQ(line.y0, c.ey0);
        EXPECT_EQ(line.x1, c.ex1);
        EXPECT_EQ(line.y1, c.ey1);
        EXPECT_EQ(line.style.kind, line_solid);
        EXPECT_EQ(line.style.width, 2);
        EXPECT_EQ(line.style.colour, 0xff00ff00u);
        EXPECT_EQ(line.style.antialias, 0);
        EXPECT_EQ(line.style.dash[0], 3);
        EXPECT_EQ(line.style.dash[1], 2);
    }
}

TEST(px_canvas_test, stipples_squiggles_fills_and_polygons) {
    recording_render_context context;
    px_canvas canvas(&context);
    // Unlike draw_line, a stippled line keeps its coordinates: y stays at 2 instead of moving to
    // 2.5. The arguments 4 and 1 become the two dash lengths.
    canvas.draw_stippled_line({}, 1.2, 2, 8, 2, 4, 1, 1.5f);
    canvas.draw_squiggle({}, 0, 10, 30, 10);
    ASSERT_EQ(context.lines.size(), 2u);
    EXPECT_EQ(context.lines[0].style.kind, line_stippled);
    EXPECT_EQ(context.lines[0].style.dash[0], 4);
    EXPECT_EQ(context.lines[0].style.dash[1], 1);
    EXPECT_EQ(context.lines[0].x0, 1.2);
    EXPECT_EQ(context.lines[0].y0, 2);
    EXPECT_EQ(context.lines[1].style.kind, line_squiggle);
    // A squiggle is recorded with width 3 and one unit higher than asked, at 9 for 10.
    EXPECT_EQ(context.lines[1].style.width, 3);
    EXPECT_EQ(context.lines[1].y0, 9);
    EXPECT_EQ(context.lines[1].y1, 9);
    canvas.fill_rect({1, 2, 3, 4}, color::from_rgba32(0x80112233u));
    ASSERT_EQ(context.fills.size(), 1u);
    EXPECT_EQ(context.fills[0].second, 0x80112233u);
    vec2 const points[3] = {{0, 0}, {1, 0}, {0, 1}};
    // A polygon without points never reaches the context, so the counter moves only with the
    // second call.
    canvas.fill_polygon(points, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(context.polygons, 0u);
    canvas.fill_polygon(points, 3, 0, 0, 0, 0, 0);
    EXPECT_EQ(context.polygons, 1u);
    EXPECT_EQ(canvas.device_scale(), 1);
}

TEST(mock_fonts_test, fixed_metrics) {
    MockFontFactory factory;
    UnicodeFont* font = factory.get_font("anything", 123, 45);
    // Name, flags and size are all ignored: one shared font answers every request, and its size
    // stays 10 although 45 and 9 were asked for.
    EXPECT_EQ(factory.get_font("other", 0, 9), font);
    EXPECT_EQ(font->size, 10);
    EXPECT_EQ(font->ascent(), 7);
    EXPECT_EQ(font->descent(), 3);
    EXPECT_EQ(font->advance(U'\u4E2D'), 10);
    EXPECT_EQ(font->em_width(), 10);
    EXPECT_TRUE(font->is_monospace());
    // Four code points at 10 each; the combining accent is not treated as zero width.
    EXPECT_EQ(width_of(font, U"abc\u0301"), 40);
    EXPECT_EQ(font->glyph_bounds(U'a'), (rect{0, 1, 10, 9}));
    // Ascent is 0.7 and descent 0.3 of the size, rounded in opposite directions so that together
    // they still make 15.
    MockUnicodeFont odd(15, 8);
    EXPECT_EQ(odd.ascent(), 10);  // floor(10.5)
    EXPECT_EQ(odd.descent(), 5);  // ceil(4.5)
    MockCanvas canvas;
    EXPECT_EQ(canvas.device_scale(), 1);
}

}  // namespace
