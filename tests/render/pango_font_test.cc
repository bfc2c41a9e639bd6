/*
 * Checks shaping and font metrics against other readings of the same text or font file: hb-shape
 * for glyphs and positions, FreeType through Python for metrics and ink boxes, and the layout path
 * for the direct path that skips it. UTF-8 text goes in and a glyph_run comes back, which the
 * caller must free. Fonts from get_font are held through plain pointers and not released here,
 * while make_pango_family_font hands the test a font of its own. The fixture's tests depend on the
 * pinned fonts; the two plain ones only check computed values.
 */
#include "render/pango_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "render/shaped_run_cache.h"
#include "tests/render/hb_shape_oracle.h"
#include "tests/support/pinned_fonts.h"

namespace {

// Runs are released with free(), so the default deleter of unique_ptr, which uses delete, would
// not match.
struct run_deleter {
    void operator()(glyph_run* run) const { std::free(run); }
};
using owned_run = std::unique_ptr<glyph_run, run_deleter>;

// shape_text takes the begin and end of the text, whereas fx_font::shape, used further down, takes
// a pointer and a length in bytes. Both return a run that the caller owns.
owned_run shape(font_entry* font, std::string const& text) {
    return owned_run(font->shape_text(text.data(), text.data() + text.size()));
}

struct shaping_case {
    char const* name;
    char const* family;
    int size;
    std::string text;
    // The glyphs from `skip` code points on come from this file, as font
    // index `font_index`; those before are the family's own.
    std::string oracle_file;
    // Counted in code points, not bytes: 1 in the fallback cases, where the leading a or x stays
    // in the family's own font.
    unsigned skip;
    // 0 is the family itself and 1 the first fallback taken into the entry's list, which is why
    // the list has to start empty.
    unsigned font_index;
};

class pango_font_threads : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

// Glyph ids, pen positions and clusters of the shaped runs against hb-shape
// on the same font file and size.
TEST_F(pango_font_threads, shaping_matches_hb_shape) {
    if (!test_support::have_program("hb-shape")) GTEST_SKIP() << "hb-shape is missing (package libharfbuzz-bin)";
    shaping_case const cases[] = {
        {"ascii", "DejaVu Sans Mono", 15, "int main(void) { return 0; }", pinned_fonts::mono_file(), 0, 0},
        {"proportional", "DejaVu Sans", 13, "Wave AV fi To.", pinned_fonts::sans_file(), 0, 0},
        {"combining marks", "DejaVu Sans", 16, "q\u0301x\u0323\u0304e", pinned_fonts::sans_file(), 0, 0},
        {"thai fallback", "DejaVu Sans", 14, "a\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e01\u0e33", pinned_fonts::thai_file(), 1, 1},
        {"emoji fallback", "DejaVu Sans", 20, "x\U0001F680\U0001F34E", pinned_fonts::emoji_file(), 1, 1},
    };
    for (shaping_case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Flag 512 is carried in the key and read by no platform font: an
        // entry of its own, whose font list starts empty.
        font_entry* font = get_font(c.family, 512, static_cast<float>(c.size), 1.0);
        // The text is cut in UTF-32 because skip counts code points; a cut at a byte offset could
        // split a character. Each part goes back to UTF-8 for hb-shape.
        std::u32string const text32 = convert_utf8_to_utf32(substring(c.text));
        std::string const tail = convert_utf32_to_utf8(u32substring(text32.data() + c.skip, text32.data() + text32.size()));
        std::vector<hb_glyph> const expected_tail = hb_shape(c.oracle_file, c.size, tail);
        std::string const head = convert_utf32_to_utf8(u32substring(text32.data(), text32.data() + c.skip));
        // The head is read from the sans file whatever the family, so a case with skip above 0 has
        // to name DejaVu Sans, as both fallback cases do.
        std::vector<hb_glyph> const expected_head = c.skip ? hb_shape(pinned_fonts::sans_file(), c.size, head)
                                                           : std::vector<hb_glyph>{};
        ASSERT_FALSE(expected_tail.empty());
        for (int round = 0; round < 2; ++round) {  // the font list is reused
            owned_run const run = shape(font, c.text);
            // Fatal, because the loop below indexes the expected glyphs by the run's count.
            ASSERT_EQ(run->count, expected_head.size() + expected_tail.size());
            int pen = 0;
            for (uint32_t i = 0; i < run->count; ++i) {
                bool const in_tail = i >= expected_head.size();
                hb_glyph const& e = in_tail ? expected_tail[i - expected_head.size()] : expected_head[i];
                positioned_glyph const& g = run->glyphs()[i];
                EXPECT_EQ(glyph_id_of(g.key), e.id) << "glyph " << i;
                EXPECT_EQ(font_index_of(g.key), in_tail ? c.font_index : 0u) << "glyph " << i;
                // hb-shape saw the tail alone and counted its clusters from 0. Adding skip makes
                // them positions in the whole text: the second emoji is 1 in the tail and 2 in the
                // run.
                EXPECT_EQ(g.cluster, e.cluster + (in_tail ? c.skip : 0)) << "glyph " << i;
                // Pango rounds each advance to whole pixels.
                EXPECT_EQ(g.x, pango_pixels(pen) + pango_pixels(e.dx)) << "glyph " << i;
                // hb-shape's offsets grow upwards and the run's y grows downwards, hence the minus
                // sign, applied before rounding.
                EXPECT_EQ(g.y, pango_pixels(-e.dy)) << "glyph " << i;
                // The pen is in Pango units, 1024 to a pixel, but moves by whole pixels: an
                // advance of 9300 units rounds to 9 pixels and adds 9216. Adding the raw 9300
                // would let the fractions pile up, and later glyphs would be expected too far
                // right.
                pen += pango_pixels(e.ax) * 1024;
            }
            EXPECT_EQ(run->width, pango_pixels(pen));
        }
    }
}

TEST_F(pango_font_threads, empty_text_gives_a_bare_header) {
    font_entry* font = get_font("DejaVu Sans", 0, 13, 1.0);
    owned_run const run = shape(font, "");
    EXPECT_EQ(run->count, 0u);
    EXPECT_EQ(run->width, 0);
    // Even without glyphs the run reports the line height, so an empty line can still take up
    // room.
    EXPECT_EQ(run->height, font->line_height());
    EXPECT_GT(run->height, 0);
}

// The zero-width space comes back as an empty glyph: dropped, its advance
// kept, so b still has cluster 2.
TEST_F(pango_font_threads, an_empty_glyph_is_dropped_and_clusters_count_code_points) {
    font_entry* font = get_font("DejaVu Sans", 0, 13, 1.0);
    owned_run const run = shape(font, "a\u200bb");
    ASSERT_EQ(run->count, 2u);
    EXPECT_EQ(run->glyphs()[0].cluster, 0u);
    EXPECT_EQ(run->glyphs()[1].cluster, 2u);
}

// No pinned font covers a private-use code point of plane 15: its glyph is
// Pango's unknown-character box, dropped from the run with its advance kept.
TEST_F(pango_font_threads, a_code_point_no_font_covers_keeps_its_advance) {
    font_entry* font = get_font("DejaVu Sans", 0, 13, 1.0);
    owned_run const ab = shape(font, "ab");
    owned_run const run = shape(font, "a\U000F0041b");
    ASSERT_EQ(run->count, 2u);
    EXPECT_GT(run->width, ab->width);
    EXPECT_EQ(run->glyphs()[1].key, ab->glyphs()[1].key);
    EXPECT_EQ(run->glyphs()[1].cluster, 2u);
    // b's start is measured back from the right edge, since the width of the unknown-character box
    // is not known here. If ab is 16 wide with b at 8, b takes up 8; a run 24 wide must then have
    // b at 16.
    EXPECT_EQ(run->glyphs()[1].x, run->width - (ab->width - ab->glyphs()[1].x));
}

TEST(font_feature_settings_test, feature_strings) {
    // liga, clig and calt are listed whatever the flags. 2048 turns liga off, 4096 and 8192
    // together turn off clig and calt, and the three high flags append dlig, ss01 and ss10 in that
    // order. 1, 2 and 256 leave the string as it is for 0.
    struct {
        uint32_t flags;
        char const* expected;
    } const cases[] = {
        {0, "\"liga\" 1, \"clig\" 1, \"calt\" 1"},
        {2048, "\"liga\" 0, \"clig\" 1, \"calt\" 1"},
        {4096 | 8192, "\"liga\" 1, \"clig\" 0, \"calt\" 0"},
        {0x4000 | 0x8000 | 0x1000000, "\"liga\" 1, \"clig\" 1, \"calt\" 1, \"dlig\" 1, \"ss01\" 1, \"ss10\" 1"},
        {1 | 2 | 256, "\"liga\" 1, \"clig\" 1, \"calt\" 1"},
    };
    for (auto const& c : cases) EXPECT_EQ(font_feature_settings(c.flags), c.expected) << c.flags;
}

// Metrics against FreeType's own reading of the file: the ascender and
// descender of the size, which FreeType rounds outwards to whole pixels.
TEST_F(pango_font_threads, ascent_and_descent_match_freetype) {
    for (int size : {11, 13, 15, 20}) {
        for (auto const& [family, file] : {std::pair{"DejaVu Sans", pinned_fonts::sans_file()},
                                           std::pair{"DejaVu Sans Mono", pinned_fonts::mono_file()}}) {
            // FreeType stores these in 64ths of a pixel and gives the descender as negative below
            // the baseline. The script divides and negates, so both numbers arrive as pixel
            // distances from the baseline, as get_metrics reports them. Whole pixels are exact in
            // float and double, which lets the checks below ask for equality.
            std::string const out = test_support::run_python(
                "import sys, freetype\n"
                "f = freetype.Face(sys.argv[1]); f.set_pixel_sizes(0, int(sys.argv[2]))\n"
                "print(f.size.ascender / 64.0, -f.size.descender / 64.0)\n",
                {}, {file, std::to_string(size)});
            double ascender = 0, descender = 0;
            ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &ascender, &descender), 2) << out;
            float ascent = 0, descent = 0;
            get_font(family, 0, static_cast<float>(size), 1.0)->get_metrics(&ascent, &descent);
            EXPECT_EQ(ascent, ascender) << family << " " << size;
            EXPECT_EQ(descent, descender) << family << " " << size;
        }
    }
}

// Colour is asked per glyph key and not per run: here one run mixes the family's plain a with a
// rocket from the emoji fallback.
TEST_F(pango_font_threads, colour_glyphs_are_the_emoji) {
    font_entry* font = get_font("DejaVu Sans", 0, 20, 1.0);
    owned_run const run = shape(font, "a\U0001F680");
    ASSERT_EQ(run->count, 2u);
    EXPECT_FALSE(font->platform_font()->is_color_glyph(run->glyphs()[0].key));
    EXPECT_TRUE(font->platform_font()->is_color_glyph(run->glyphs()[1].key));
}

TEST(scaled_glyph_box_test, boxes_at_scale) {
    // The rows agree with an origin of round(-bx * s), round(-(ascent + by) * s) and a size of w *
    // s, h * s, which stays unrounded. At the scales other than 1, the origin gains 4 and the size
    // 8 in both directions. First row: x = -1 * 2 + 4 = 2, y = -(12 - 10) * 2 + 4 = 0, width 5 * 2
    // + 8 = 18, height 10 * 2 + 8 = 28.
    struct {
        double bx, by, w, h, ascent;
        float s;
        vec2 origin, size;
    } const cases[] = {
        {1, -10, 5, 10, 12, 2, {2, 0}, {18, 28}},
        {1, -10, 5, 10, 12, 1, {-1, -2}, {5, 10}},
        {0.25, -7.5, 4, 8, 9, 1, {-0, -2}, {4, 8}},  // -1.5 rounds away from zero
        {-0.75, -3, 2, 3, 10, 1.5, {1 + 4, -11 + 4}, {3 + 8, 4.5 + 8}},
    };
    for (auto const& c : cases) {
        vec2 origin, size;
        scaled_glyph_box(c.bx, c.by, c.w, c.h, c.ascent, c.s, &origin, &size);
        EXPECT_EQ(origin, c.origin) << c.bx << " " << c.s;
        EXPECT_EQ(size, c.size) << c.bx << " " << c.s;
    }
}

void expect_same_run(glyph_run const& expected, glyph_run const& actual) {
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    // A differing count leaves this helper before the loop could read past the shorter run. It
    // ends only the helper, so the calling test goes on to its next text.
    ASSERT_EQ(actual.count, expected.count);
    for (uint32_t i = 0; i < expected.count; ++i) {
        positioned_glyph const& e = expected.glyphs()[i];
        positioned_glyph const& a = actual.glyphs()[i];
        EXPECT_EQ(a.key, e.key) << "glyph " << i;
        EXPECT_EQ(a.x, e.x) << "glyph " << i;
        EXPECT_EQ(a.y, e.y) << "glyph " << i;
        EXPECT_EQ(a.cluster, e.cluster) << "glyph " << i;
    }
}

// Runs given again from the font's cache against its first shaping, and
// against a second shaping once the cache has emptied itself.
TEST_F(pango_font_threads, cached_runs_match_the_layout) {
    // 40 bytes over the cache's text limit, so the rounds below also cover a text that is too long
    // for it.
    std::string const long_text(shaped_run_cache::max_text_bytes + 40, 'w');
    std::string const texts[] = {
        "int main(void) { return 0; }",
        "Wave AV fi To.",
        "",
        "q\u0301x\u0323\u0304e \u1e9b\u0323",
        "a\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e01\u0e33",
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
        "abc \u05e9\u05dc\u05d5\u05dd 123 def",
        "a\tb\t\tc\td",
        "x\U0001F680\U0001F34E",
        "a\u200bb\U000F0041c",
        long_text,
    };
    for (uint32_t flags : {0u, 1u, 2048u}) {
        // A new font for each flag value, so that no run cached under other flags can answer.
        std::unique_ptr<fx_font> font = make_pango_family_font("DejaVu Sans", flags, 14);
        std::vector<owned_run> first;
        for (std::string const& text : texts) first.emplace_back(font->shape(text.data(), text.size()));
        // The fillers x0, x1 and so on are all different, and there are max_entries of them
        // besides the texts above, so together they exceed what the cache holds. Half way through,
        // the texts are asked for again as cached runs; after the loop they have to be shaped
        // anew.
        for (std::size_t i = 0; i < shaped_run_cache::max_entries; ++i) {
            std::string const filler = "x" + std::to_string(i);
            if (i == shaped_run_cache::max_entries / 2)
                for (std::size_t t = 0; t < std::size(texts); ++t) {
                    SCOPED_TRACE("cached " + std::to_string(flags) + " " + texts[t]);
                    expect_same_run(*first[t], *owned_run(font->shape(texts[t].data(), texts[t].size())));
                }
            // The filler matters only for the entry it leaves in the cache, but its run still
            // belongs to the caller and has to be freed.
            std::free(font->shape(filler.data(), filler.size()));
        }
        // The runs in first belong to the test, so they must still be readable after the cache has
        // emptied.
        for (std::size_t t = 0; t < std::size(texts); ++t) {
            SCOPED_TRACE("shaped again " + std::to_string(flags) + " " + texts[t]);
            expect_same_run(*first[t], *owned_run(font->shape(texts[t].data(), texts[t].size())));
        }
    }
}

// Texts shaped without a layout against a layout shaping them: the same
// glyphs, fonts, positions, clusters and widths, for texts that take the
// direct path (mixed directions, fallback fonts, marks, emoji, uncovered
// and ignorable characters) and for those left to the layout (tabs, breaks,
// controls, broken UTF-8).
TEST_F(pango_font_threads, items_match_the_layout) {
    // Some literals are cut in two, such as the one ending in a separate c, because a hex escape
    // would otherwise take in the following letter as another digit. The text with a zero byte
    // passes its length of 3, since it would end after the a as a C string.
    std::string const texts[] = {
        "int main(void) { return 0; }",
        "Wave AV fi To. ffi fl",
        "",
        "   ",
        "123 + 4.5",
        "q\u0301x\u0323\u0304e \u1e9b\u0323",
        "a\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e01\u0e33",
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
        "\u0645\u0631\u062d\u0628\u0627 123 abc",
        "abc \u05e9\u05dc\u05d5\u05dd 123 def",
        "\u05e9\u05dc\u05d5\u05dd abc (def) 42!",
        "a (\u05d0\u05d1 [c \u05d2] d) e",
        "x\U0001F680\U0001F34E y",
        "1\ufe0f\u20e3 \U0001F469\u200d\U0001F4BB",
        "a\u200bb\U000F0041c\u00ad\u2060d",
        "\u6f22\u5b57 \u304b\u306a",
        "a\u00a0b\u2003c",
        "a\tb\t\tc\td",
        "a\nb",
        "a\r\nb",
        "a\u2028b\u2029c",
        "a\u0085b\x7f" "\x01" "c",
        "a\xff\xfe" "b",
        std::string("a\0b", 3),
        std::string(300, 'w'),
    };
    // 2048 turns liga off, as the feature table above shows, so the ffi and fl of the second text
    // are shaped both with and without that feature.
    for (uint32_t flags : {0u, 1u, 2048u}) {
        // The two fonts differ only in how they shape. They are separate objects, so neither can
        // answer with a run that the other has cached.
        std::unique_ptr<fx_font> direct = make_pango_family_font("DejaVu Sans", flags, 14);
        std::unique_ptr<fx_font> layout = make_pango_family_font("DejaVu Sans", flags, 14, pango_shaping::layout);
        for (std::string const& text : texts) {
            SCOPED_TRACE(std::to_string(flags) + " " + text);
            expect_same_run(*owned_run(layout->shape(text.data(), text.size())),
                            *owned_run(direct->shape(text.data(), text.size())));
        }
    }
}

// Printable ASCII, which skips itemising where it has a letter, against the
// layout: random lines of words, digits and punctuation, kerning pairs and
// ligatures among them, in proportional and monospace faces.
TEST_F(pango_font_threads, ascii_lines_match_the_layout) {
    // The seed is fixed and the engine's output is used directly with remainders. The standard
    // defines that output exactly, so a failing line comes up again with any standard library.
    std::mt19937 random(72);
    std::vector<std::string> texts = {"AVAV fi ffl Ta.", "  x  ", "(1)", "1 + 2 = 3", "Z", "~"};
    for (int i = 0; i < 400; ++i) {
        std::string text(1 + random() % 40, ' ');
        // About one character in three comes from the 11 in the string, rich in kerning and
        // ligature letters; its length must match the remainder taken. The others spread over the
        // 95 codes from 0x20 to 0x7e.
        for (char& c : text) c = random() % 3 == 0 ? "AVTWafilo ."[random() % 11] : char(0x20 + random() % 95);
        texts.push_back(text);
    }
    for (auto const& [family, flags] : {std::pair{"DejaVu Sans", 0u}, std::pair{"DejaVu Sans", 1u},
                                        std::pair{"DejaVu Sans", 2048u}, std::pair{"DejaVu Sans Mono", 0u}}) {
        std::unique_ptr<fx_font> direct = make_pango_family_font(family, flags, 13);
        std::unique_ptr<fx_font> layout = make_pango_family_font(family, flags, 13, pango_shaping::layout);
        for (std::string const& text : texts) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(flags) + " [" + text + "]");
            expect_same_run(*owned_run(layout->shape(text.data(), text.size())),
                            *owned_run(direct->shape(text.data(), text.size())));
        }
    }
}

// The ink box of a real glyph against FreeType's unhinted metrics.
TEST_F(pango_font_threads, glyph_bounds_match_freetype) {
    font_entry* font = get_font("DejaVu Sans Mono", 0, 15, 1.0);
    owned_run const run = shape(font, "H");
    ASSERT_EQ(run->count, 1u);
    std::string const out = test_support::run_python(
        "import sys, freetype\n"
        "f = freetype.Face(sys.argv[1]); f.set_pixel_sizes(0, 15)\n"
        "f.load_char('H', freetype.FT_LOAD_NO_HINTING)\n"
        "m = f.glyph.metrics\n"
        "print(m.horiBearingX / 64.0, m.horiBearingY / 64.0, m.width / 64.0, m.height / 64.0)\n",
        {}, {pinned_fonts::mono_file()});
    double bx = 0, by = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf %lf %lf", &bx, &by, &w, &h), 4) << out;
    float ascent = 0, descent = 0;
    font->get_metrics(&ascent, &descent);
    vec2 origin, size;
    font->platform_font()->glyph_bounds(run->glyphs()[0].key, &origin, &size, 1);
    // The origin is the ink's offset from the top left of the line box, negated. FreeType measures
    // the top of the ink upwards from the baseline: with an ascent of 14 and ink rising 11, y is
    // 11 - 14 = -3. The tolerance of one pixel leaves room for rounding and hinting, as FreeType
    // was asked for unhinted values.
    EXPECT_NEAR(origin.x, -bx, 1);
    EXPECT_NEAR(origin.y, by - ascent, 1);
    EXPECT_NEAR(size.x, w, 1);
    EXPECT_NEAR(size.y, h, 1);
}

}  // namespace
