/*
 * Tests glyph rendering at pixel level: a font entry is looked up, text is shaped into a run, the
 * run is drawn into a plain pixel array, and the array is then examined. Where an independent
 * answer is needed, a Python script computes it from the same inputs (PangoCairo for text, numpy
 * for the glow, a formula for the fade) and sends it back as text to parse. Elsewhere the bounding
 * box of the changed pixels is compared with the expected place. Two colour orders meet here: text
 * colours have red in the low byte, pixel words have it in bits 16 to 23.
 */
#include "render/glyph_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/glyph_glow.h"
#include "render/skia_render_context.h"
#include "render/small_glyph_cache.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/oracle.h"

namespace {

// A picture to draw into. It owns the pixels, and buffer() only points at them, so a target has to
// outlive the buffers and contexts made from it. Rows follow each other without a gap: pixel (x,
// y) is at y * width + x.
struct target {
    int width, height;
    std::vector<uint32_t> pixels;
    // Widening w before the multiplication makes the product a size_t, so it cannot overflow int.
    target(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    pixel_buffer buffer() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Shaped runs are released with std::free, so the default deleter of unique_ptr, which calls
// delete, would not match how they are released elsewhere.
struct run_deleter {
    void operator()(glyph_run* run) const { std::free(run); }
};
using owned_run = std::unique_ptr<glyph_run, run_deleter>;

// The length comes from size(), not from a terminator. The caller owns the returned run, and glyph
// pointers taken from it are valid only while it lives.
owned_run shape(font_entry* font, std::string const& text) {
    return owned_run(font->shape_text(text.data(), text.data() + text.size()));
}

// A 32-bit value has at most 8 hex digits, which fits the buffer with its terminator. Leading
// zeros are dropped, which does no harm because the scripts parse the words as numbers.
std::string hex_word(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

// The same text drawn by PangoCairo onto an ARGB32 surface filled with the
// background: the layout's top-left at (x, y), the font asked for as the
// font entry asks Pango for it.
std::vector<uint32_t> pango_cairo_rendering(std::string const& family, float pixels, char const* antialias,
                                            std::string const& text, uint32_t foreground, uint32_t background,
                                            int width, int height, int x, int y) {
    // The text goes in through stdin and the other parameters as arguments. rgb() reads red from
    // the low byte, as the packed colours have it. The surface is flushed before its memory is
    // read, so that pending drawing is in it. ARGB32 rows have no padding, so the hex output is
    // exactly 8 digits for each pixel.
    static char const script[] = R"(
import sys
import cairo, gi
gi.require_version('Pango', '1.0')
gi.require_version('PangoCairo', '1.0')
from gi.repository import Pango, PangoCairo
family, size, antialias, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.stdin.read()
fg, bg = int(sys.argv[4], 16), int(sys.argv[5], 16)
w, h, x, y = (int(v) for v in sys.argv[6:10])
surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
cr = cairo.Context(surface)
def rgb(c): return ((c & 0xff) / 255.0, (c >> 8 & 0xff) / 255.0, (c >> 16 & 0xff) / 255.0)
cr.set_source_rgb(*rgb(bg)); cr.paint()
layout = PangoCairo.create_layout(cr)
options = cairo.FontOptions()
options.set_antialias({'gray': cairo.ANTIALIAS_GRAY, 'subpixel': cairo.ANTIALIAS_SUBPIXEL}[antialias])
PangoCairo.context_set_font_options(layout.get_context(), options)
description = Pango.FontDescription()
description.set_family(family)
description.set_size(size)
layout.set_font_description(description)
layout.set_text(text, -1)
cr.set_source_rgb(*rgb(fg))
cr.move_to(x, y)
PangoCairo.show_layout(cr, layout)
surface.flush()
sys.stdout.write(bytes(surface.get_data()).hex())
)";
    // Pango takes sizes in 1/1024 of a point, and a pixel is 0.75 point at 96 dpi. 15 pixels
    // become 15 * 0.75 * 1024 = 11520.
    std::string const hex = test_support::run_python(
        script, text,
        {family, std::to_string(static_cast<int>(pixels * 0.75 * 1024)), antialias, hex_word(foreground),
         hex_word(background), std::to_string(width), std::to_string(height), std::to_string(x), std::to_string(y)});
    std::vector<uint32_t> out(static_cast<std::size_t>(width) * height);
    // Output of the wrong length, such as none from a script that failed, gives an empty result.
    // The caller's size check then reports it, before the picture is indexed.
    if (hex.size() != out.size() * 8) return {};
    for (std::size_t i = 0; i < out.size(); ++i) {
        uint32_t word = 0;
        // The hex digits are in memory order, lowest byte first: the bytes 01 02 03 ff become the
        // word 0xff030201.
        for (int b = 0; b < 4; ++b) word |= std::stoul(hex.substr(i * 8 + b * 2, 2), nullptr, 16) << (8 * b);
        out[i] = word;
    }
    return out;
}

// The largest difference of any channel between two pixel arrays.
int largest_difference(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b, int* where) {
    // The size of a sets the loop, so b must be at least as long; callers compare the sizes first.
    // If the arrays are equal, *where is left as it was, so callers set it to 0 beforehand.
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            // Both channels are converted to int before the subtraction. With unsigned values 3 -
            // 5 would wrap to a huge number instead of giving -2.
            int const d = std::abs(int(a[i] >> shift & 0xff) - int(b[i] >> shift & 0xff));
            // The strict comparison keeps the first pixel that reaches the largest difference.
            if (d > largest) {
                largest = d;
                *where = static_cast<int>(i);
            }
        }
    return largest;
}

class glyph_cache_threads : public testing::Test {
protected:
    // SetUp runs before each test of the fixture, so the font check need not be repeated in the
    // bodies. The blend and glow tests use no fonts and therefore stay outside the fixture.
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(glyph_cache_threads, text_matches_pango_cairo) {
    // The flags and the antialias word describe the same mode to the two renderers and have to
    // agree: gray_antialias goes with "gray", 0 with "subpixel". A row that mixes them would
    // compare two different kinds of rendering.
    struct {
        char const* name;
        char const* family;
        float size;
        uint32_t flags;
        char const* antialias;
        char const* text;
        uint32_t foreground, background;  // packed, red low
    } const cases[] = {
        {"grey, black on white", "DejaVu Sans Mono", 15, font_style::gray_antialias, "gray", "int x = f(y) -> {};",
         0xff000000u, 0xffffffffu},
        {"grey, white on black", "DejaVu Sans", 13, font_style::gray_antialias, "gray", "Wavy glyphs, fine.",
         0xffffffffu, 0xff000000u},
        {"subpixel, black on white", "DejaVu Sans Mono", 15, 0, "subpixel", "return a[i] + b;", 0xff000000u,
         0xffffffffu},
        {"subpixel, white on black", "DejaVu Sans", 16, 0, "subpixel", "Quick jumps @ 42%", 0xffffffffu,
         0xff000000u},
        {"colour emoji", "DejaVu Sans", 20, font_style::gray_antialias, "gray", "a\U0001F680\U0001F34E",
         0xff000000u, 0xffffffffu},
    };
    // Whole-number positions keep the rounding of the origin out of this comparison; it has a test
    // of its own.
    int const width = 260, height = 40, x = 7, y = 5;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        font_entry* font = get_font(c.family, c.flags, c.size, 1.0);
        owned_run const run = shape(font, c.text);
        // Swaps red and blue to turn the packed colour into a pixel word; the mask keeps alpha and
        // green in place. Packed red 0xff0000ff would become 0xffff0000. The foreground is passed
        // on unswapped, since draw_glyphs takes the packed order.
        uint32_t const background_word = (c.background & 0xff00ff00u) | (c.background >> 16 & 0xff) | (c.background & 0xff) << 16;
        target ours(width, height, background_word);
        skia_render_context context(nullptr, ours.buffer(), {{0, 0}, {width, height}}, 0, 1);
        context.draw_glyphs(font, c.foreground, run.get(), 0, x, y);
        std::vector<uint32_t> const reference = pango_cairo_rendering(c.family, c.size, c.antialias, c.text,
                                                                      c.foreground, c.background, width, height, x, y);
        // Has to stop the test on failure: the comparison below indexes reference with the size of
        // ours.
        ASSERT_EQ(reference.size(), ours.pixels.size());
        int where = 0;
        // Up to 2 of 255 steps per channel are accepted as rounding between two separate
        // renderers. Equality also holds for two blank pictures, which is why drawn pixels are
        // required as well.
        EXPECT_LE(largest_difference(ours.pixels, reference, &where), 2)
            << "at " << where % width << "," << where / width << ": " << std::hex << ours.pixels[where] << " vs "
            << reference[where];
        // Something was drawn at all.
        EXPECT_NE(std::count(ours.pixels.begin(), ours.pixels.end(), background_word), long(ours.pixels.size()));
    }
}

// The box starts inside out, so the first changed pixel sets all four sides. x1 and y1 are
// exclusive: a single pixel at (3, 4) gives 3, 4, 4, 5. If nothing changed, x1 stays -1, and the
// tests use that as the sign of an empty picture.
struct ink_box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// Compares with the fill colour only. A pixel that was drawn in exactly that colour does not count
// as changed, so text and background must differ.
ink_box changed_pixels(target const& t, uint32_t background) {
    ink_box box;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.at(x, y) != background) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box;
}

// Horizontal positions are truncated, vertical ones rounded.
TEST_F(glyph_cache_threads, positions_truncate_across_and_round_down) {
    font_entry* font = get_font("DejaVu Sans Mono", font_style::gray_antialias, 15, 1.0);
    owned_run const run = shape(font, "H");
    // The cached bitmap supplies the expected box: left and top are its offsets from the pen
    // position, width and height its size.
    glyph_bitmap const& bitmap = font->glyph_cache_for(1).get_glyph(run->glyphs()[0].key, 0, false);
    ASSERT_GT(bitmap.width, 0);
    // The fractions are chosen around the limits. x = 10.7 still lands in column 10, y = 10.49 in
    // row 10 and y = 10.5 in row 11. Since 0.5 goes to row 1 and not 0, halves go up and not to
    // the nearest even number.
    struct {
        double x, y;
        int column, row;
    } const cases[] = {{10.7, 10.5, 10, 11}, {10.2, 10.49, 10, 10}, {3, 4, 3, 4}, {0.99, 0.5, 0, 1}};
    for (auto const& c : cases) {
        // A new white picture for each case, otherwise ink from the case before would widen the
        // box.
        target t(60, 60, 0xffffffffu);
        pixel_buffer buffer = t.buffer();
        font->glyph_cache_for(1).draw(*run, 0xff000000u, {0, 0}, {60, 60}, buffer, 0, false,
                                      c.x, c.y);
        ink_box const box = changed_pixels(t, 0xffffffffu);
        EXPECT_EQ(box.x0, c.column + bitmap.left) << c.x;
        EXPECT_EQ(box.y0, c.row + bitmap.top) << c.y;
        // Equal sizes mean that the bitmap fits its ink tightly: its outermost rows and columns
        // each change at least one pixel.
        EXPECT_EQ(box.x1 - box.x0, bitmap.width);
        EXPECT_EQ(box.y1 - box.y0, bitmap.height);
    }
}

TEST_F(glyph_cache_threads, a_space_is_cached_empty_and_draws_nothing) {
    font_entry* font = get_font("DejaVu Sans Mono", 0, 15, 1.0);
    owned_run const run = shape(font, " ");
    ASSERT_EQ(run->count, 1u);
    glyph_bitmap const& bitmap = font->glyph_cache_for(1).get_glyph(run->glyphs()[0].key, 0, false);
    EXPECT_EQ(bitmap.width, 0);
    // Comparing addresses shows that the second lookup returns the same entry. An empty bitmap
    // therefore counts as cached and is not taken for a missing one.
    EXPECT_EQ(&font->glyph_cache_for(1).get_glyph(run->glyphs()[0].key, 0, false), &bitmap);
    // The fill is neither black nor white, so stray writes in either colour would show.
    target t(20, 20, 0xff123456u);
    skia_render_context context(nullptr, t.buffer(), {{0, 0}, {20, 20}}, 0, 1);
    context.draw_glyphs(font, 0xff000000u, run.get(), 0, 2, 2);
    EXPECT_EQ(changed_pixels(t, 0xff123456u).x1, -1);
}

TEST_F(glyph_cache_threads, colour_glyphs_are_left_out_on_request) {
    font_entry* font = get_font("DejaVu Sans", 0, 20, 1.0);
    owned_run const run = shape(font, "\U0001F680");
    // The same glyph is drawn twice, and only the flag differs. The run with 0 proves that the
    // font does draw this character, without which an empty picture under flag 1 would mean
    // nothing.
    for (uint32_t flags : {0u, 1u}) {
        target t(40, 40, 0xffffffffu);
        skia_render_context context(nullptr, t.buffer(), {{0, 0}, {40, 40}}, 0, 1);
        context.draw_glyphs(font, 0xff000000u, run.get(), flags, 2, 2);
        // One check covers both directions: with flag 1 the picture must be empty, with flag 0 it
        // must not be.
        EXPECT_EQ(changed_pixels(t, 0xffffffffu).x1 == -1, flags == 1) << flags;
    }
}

TEST(blend_coverage_test, no_coverage_and_full_coverage) {
    gamma_tables const gamma = make_gamma_tables(1.0);
    uint32_t const destinations[] = {0xffffffffu, 0xff000000u, 0x80402010u, 0x00000000u, 0xff7f3a01u};
    uint32_t const colours[] = {0x00000000u, 0xff000000u, 0xff0000ffu, 0x7fabcdefu, 0xffffffffu};
    for (uint32_t d : destinations)
        for (uint32_t c : colours) {
            // blend_coverage takes the text colour as separate channels, red first. The packed
            // colour has red in its low byte, so the shifts run upwards.
            uint32_t const text[3] = {c & 0xff, c >> 8 & 0xff, c >> 16 & 0xff};
            // Tried with the top byte of the coverage at 0xff and at 0: with no coverage in the
            // colour channels, neither may change the destination.
            EXPECT_EQ(blend_coverage(0xff000000u, d, text, c >> 24, gamma), d) << std::hex << d << " " << c;
            EXPECT_EQ(blend_coverage(0x00000000u, d, text, c >> 24, gamma), d) << std::hex << d << " " << c;
            uint32_t const full = blend_coverage(0xffffffffu, d, text, c >> 24, gamma);
            // Alpha stays; an opaque colour replaces the channels, a
            // transparent one leaves them.
            EXPECT_EQ(full >> 24, d >> 24);
            if (c >> 24 == 255) {
                // The packed text colour is turned into pixel order here: packed 0xff0000ff,
                // opaque red, must give the channels 0xff0000.
                EXPECT_EQ(full & 0xffffff, (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff));
            }
            if (c >> 24 == 0) {
                EXPECT_EQ(full, d);
            }
        }
    // Red coverage moves only the red channel (bits 16 to 23).
    uint32_t const black[3] = {0, 0, 0};
    // Black text at full red coverage takes red from 255 to 0 and leaves green and blue. Blue
    // coverage of 0x80 (128) takes blue to 255 - 128 = 127, or 0x7f.
    EXPECT_EQ(blend_coverage(0xffff0000u, 0xffffffffu, black, 255, gamma), 0xff00ffffu);
    EXPECT_EQ(blend_coverage(0xff000080u, 0xffffffffu, black, 255, gamma), 0xffffff7fu);
}

// The four-lane blend of opaque text through identity tables against the
// per-channel blend.
TEST(blend_coverage_test, the_linear_blend_matches_the_general_one) {
    gamma_tables const identity = make_gamma_tables(1.0);
    // A fixed seed makes each run test the same words, so a failure can be repeated.
    std::mt19937 rng(38);
    uint32_t const edges[] = {0, 1, 0x7f, 0x80, 0xfe, 0xff};
    // The first 1296 words are built from the edge values, later ones from random bytes. For i =
    // 9, byte 0 is edges[9 % 6] = 0x80, byte 1 is edges[(9 >> 3) % 6] = 1 and the other two are
    // edges[0] = 0, which gives 0x00000180.
    auto word = [&](int i) {
        uint32_t w = 0;
        for (int b = 0; b < 4; ++b) w |= (i < 6 * 6 * 6 * 6 ? edges[(i >> (3 * b)) % 6] : rng() & 0xff) << (8 * b);
        return w;
    };
    for (int i = 0; i < 200000; ++i) {
        // Coverage and text alpha are forced to 0xff because the linear blend is compared for
        // opaque text only. The destination keeps its random alpha. The offset of 7 keeps the text
        // from following the coverage byte for byte.
        uint32_t const coverage = word(i) | 0xff000000u, destination = rng(), text_word = word(i + 7) | 0xff000000u;
        // text_word is in pixel order, with red in bits 16 to 23, so these shifts run the opposite
        // way from those for packed colours.
        uint32_t const text[3] = {text_word >> 16 & 0xff, text_word >> 8 & 0xff, text_word & 0xff};
        uint32_t const expected = blend_coverage(coverage, destination, text, 255, identity);
        ASSERT_EQ(blend_linear_coverage(coverage, destination, text_word), expected)
            << std::hex << coverage << " " << destination << " " << text_word;
        // In a row, in every lane of the wider blend.
        uint32_t row_coverage[3] = {coverage, coverage, coverage};
        uint32_t row[3] = {destination, destination, destination};
        // Blends in place, so row starts as copies of the destination. Equal pixels in all three
        // places must give equal results, whichever lane handles them.
        blend_linear_coverage_row(row_coverage, row, 3, text_word);
        for (uint32_t blended : row) ASSERT_EQ(blended, expected) << std::hex << coverage << " " << destination;
    }
}

// The glow against an independent numpy rendering of the same filter.
TEST(glyph_glow_test, glow_matches_numpy) {
    // The filter in steps: find the box of pixels that differ from the top-left one, widen it by r
    // // 2, blur it across and then down, and add the picture minus its background. Taps outside
    // the box are dropped and the remaining ones rescaled to sum to 1. Without the colour flag the
    // blur works on the mean of the three channels. For this picture and radius 4 the ink covers
    // columns 8 to 16, so the box runs from 6 up to, not including, 19.
    static char const script[] = R"(
import sys, math
import numpy as np
w, h, r, colour = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4] == '1'
words = [int(v, 16) for v in sys.stdin.read().split()]
px = np.array(words, dtype=np.uint64).reshape(h, w)
r = int(r)
out = px.copy()
if r >= 2:
    bg = px[0, 0]
    ys, xs = np.nonzero(px != bg)
    if len(xs):
        x0, x1 = max(0, xs.min() - r // 2), min(w, xs.max() + 1 + r // 2)
        y0, y1 = max(0, ys.min() - r // 2), min(h, ys.max() + 1 + r // 2)
        box = px[y0:y1, x0:x1]
        f = np.stack([(box >> s) & 0xff for s in (24, 16, 8, 0)], axis=-1).astype(np.float64) / 255
        f = f.astype(np.float32).astype(np.float64)
        if not colour:
            grey = (f[..., 1] + f[..., 2] + f[..., 3]) / 3
            f[..., 1] = f[..., 2] = f[..., 3] = grey
        n = r | 1
        taps = np.array([math.exp(-0.5 * ((j - n // 2) / (n / 4)) ** 2) for j in range(n)])
        taps /= taps.sum()
        def blur(a, axis):
            res = np.zeros_like(a)
            length = a.shape[axis]
            for i in range(length):
                acc = 0; used = 0
                for j in range(n):
                    k = i + j - n // 2
                    if 0 <= k < length:
                        acc = acc + taps[j] * np.take(a, k, axis=axis); used += taps[j]
                idx = [slice(None)] * a.ndim; idx[axis] = i
                res[tuple(idx)] = acc / used
            return res
        b = blur(blur(f, 1), 0)
        orig = np.stack([(box >> s) & 0xff for s in (24, 16, 8, 0)], axis=-1).astype(np.float64) / 255
        back = np.array([(int(bg) >> s) & 0xff for s in (24, 16, 8, 0)], dtype=np.float64) / 255
        res = np.clip(b + (orig - back), 0, 1)
        q = np.rint(res * 255).astype(np.uint64)
        out[y0:y1, x0:x1] = (q[..., 0] << 24) | (q[..., 1] << 16) | (q[..., 2] << 8) | q[..., 3]
print(' '.join('%x' % v for v in out.flatten()))
)";
    // The radius is truncated to a whole number: 1.9 becomes 1 and gives no glow, 2 is the
    // smallest that does, and 7.5 must act as 7.
    struct {
        float radius;
        bool colour;
    } const cases[] = {{1.9f, false}, {2, false}, {4, false}, {4, true}, {7.5f, false}, {7, true}};
    int const w = 24, h = 20;
    for (auto const& c : cases) {
        // The top-left pixel has to stay background, since the script reads the background colour
        // there.
        std::vector<uint32_t> pixels(w * h, 0xff000000u);
        for (int y = 6; y < 13; ++y)
            for (int x = 8; x < 12; ++x) pixels[y * w + x] = 0xff000000u | uint32_t(30 * y) << 16 | uint32_t(20 * x) << 8 | 0xc0;
        // A lone pixel away from the block shows the blur of a single point and stretches the box
        // past the block.
        pixels[15 * w + 16] = 0xffffffffu;
        std::string input;
        // Has to happen before apply_glow, which overwrites the pixels; the script must see the
        // picture as it was.
        for (uint32_t p : pixels) input += hex_word(p) + " ";
        std::vector<uint32_t> const before = pixels;
        pixel_buffer buffer{pixels.data(), w, h, w};
        apply_glow(buffer, c.colour, c.radius);
        std::string const out = test_support::run_python(script, input,
                                                         {std::to_string(w), std::to_string(h),
                                                          std::to_string(c.radius), c.colour ? "1" : "0"});
        std::vector<uint32_t> expected;
        // strtoul skips white space before each number. At the newline that ends the output it
        // finds no digits and leaves next at p, and without the break the loop would never end.
        for (char const* p = out.c_str(); *p;) {
            char* next = nullptr;
            unsigned long v = std::strtoul(p, &next, 16);
            if (next == p) break;
            expected.push_back(static_cast<uint32_t>(v));
            p = next;
        }
        ASSERT_EQ(expected.size(), pixels.size()) << c.radius;
        int where = 0;
        EXPECT_LE(largest_difference(pixels, expected, &where), 1) << "radius " << c.radius << " at " << where;
        // Below radius 2 the picture must stay exactly as it was. From 2 on it must change, so a
        // glow that does nothing cannot pass.
        EXPECT_EQ(pixels == before, c.radius < 2) << c.radius;
    }
}

TEST(glyph_glow_test, kernels_have_r_or_one_taps) {
    // radius 4: 5 taps, symmetric, summing to 1, largest in the middle.
    double taps[5];
    // The function fills as many taps as its first argument says, so the array must hold that
    // many. The width of the curve is 5 / 4 = 1.25, which makes a neighbour of the middle tap
    // exp(-0.32), about 0.73, of it.
    glow_kernel(5, taps);
    EXPECT_NEAR(taps[0] + taps[1] + taps[2] + taps[3] + taps[4], 1, 1e-12);
    EXPECT_DOUBLE_EQ(taps[0], taps[4]);
    EXPECT_DOUBLE_EQ(taps[1], taps[3]);
    EXPECT_GT(taps[2], taps[1]);
    // The ratios are taken in single precision.
    EXPECT_NEAR(taps[1] / taps[2], std::exp(-0.5 * (1 / 1.25) * (1 / 1.25)), 1e-6);
}

// U+2588 fills the line box, so a strip of height h covers h rows.
TEST_F(glyph_cache_threads, strips_of_different_heights_are_cached_apart) {
    font_entry* font = get_font("DejaVu Sans Mono", 0, 15, 1.0);
    owned_run const run = shape(font, "\u2588");
    ASSERT_EQ(run->count, 1u);
    small_glyph_cache& strips = font->small_glyphs();
    // Height 2 comes back after 6, so a cache that ignored the height would draw the wrong number
    // of rows in the second or third round.
    for (int height : {2, 6, 2}) {
        target t(30, 30, 0xffffffffu);
        pixel_buffer buffer = t.buffer();
        strips.draw(*run, 0xff000000u, {0, 0}, {30, 30}, height, buffer, 4, 3, 0.4);
        ink_box const box = changed_pixels(t, 0xffffffffu);
        EXPECT_EQ(box.y0, 3);
        EXPECT_EQ(box.y1, 3 + height);
        EXPECT_EQ(box.x0, 4);
    }
    // The first reference is still read after the second lookup, so a later lookup must leave
    // entries handed out earlier in place.
    glyph_strip const& two = strips.strip(run->glyphs()[0].key, 2, 0);
    glyph_strip const& six = strips.strip(run->glyphs()[0].key, 6, 0);
    EXPECT_NE(two.bytes, six.bytes);
    EXPECT_GT(six.width, 0);
    EXPECT_LE(six.width, small_glyph_cache::widest_strip);
}

// Black full blocks under a white background band: each band column ends
// up with the ramp's byte.
TEST_F(glyph_cache_threads, the_fade_band_ramps_as_specified) {
    font_entry* font = get_font("DejaVu Sans Mono", font_style::gray_antialias, 15, 1.0);
    std::string blocks;
    for (int i = 0; i < 20; ++i) blocks += "\u2588";
    owned_run const run = shape(font, blocks);
    // The band is the rounded distance but at most 64 columns: 30 for 20 to 50, 64 for 10 to 110,
    // and 7 for 33 to 40.4.
    for (auto const& [from, to] : {std::pair{20.0f, 50.0f}, std::pair{10.0f, 110.0f}, std::pair{33.0f, 40.4f}}) {
        int const band = std::min(64, static_cast<int>(std::round(to - from)));
        target t(200, 30, 0xffffffffu);
        skia_render_context context(nullptr, t.buffer(), {{0, 0}, {200, 30}}, 0, 1);
        context.draw_glyphs_faded(font, 0xff000000u, run.get(), 0, 0, 0, from, to);
        // The ramp starts at 96 and rises towards 255 along a smoothstep curve. In a band of 30,
        // column 15 is halfway: 96 + 159 * 0.5 = 175.5, cut to 175.
        std::string const ramp = test_support::run_python(
            "import sys\nw = int(sys.argv[1])\n"
            "print(' '.join(str(int(96 + 159 * (i / w) ** 2 * (3 - 2 * (i / w)))) for i in range(w)))\n",
            {}, {std::to_string(band)});
        std::vector<int> expected;
        for (char const* p = ramp.c_str(); *p;) {
            char* next = nullptr;
            long v = std::strtol(p, &next, 10);
            if (next == p) break;
            expected.push_back(static_cast<int>(v));
            p = next;
        }
        ASSERT_EQ(static_cast<int>(expected.size()), band);
        int const start = static_cast<int>(from);
        int const row = 8;  // inside the blocks
        // White over black leaves its own opacity as the pixel value, so any one channel shows the
        // ramp byte; the lowest is read here.
        for (int i = 0; i < band; ++i) EXPECT_EQ(int(t.at(start + i, row) & 0xff), expected[i]) << from << " " << i;
        // Past the band everything is background, even where a capped band ends before the end of
        // the fade: for 10 to 110 the white starts at column 74.
        for (int column = start + band; column < 200; ++column)
            EXPECT_EQ(t.at(column, row), 0xffffffffu) << "past the band: " << column;
        EXPECT_EQ(t.at(start - 1, row) & 0xffffff, 0u);
    }
}

TEST_F(glyph_cache_threads, clipped_text_stays_in_its_band) {
    font_entry* font = get_font("DejaVu Sans Mono", 0, 15, 1.0);
    owned_run const run = shape(font, "MMMMMMMMMMMM");
    target t(150, 30, 0xffffffffu);
    skia_render_context context(nullptr, t.buffer(), {{0, 0}, {150, 30}}, 0, 1);
    context.draw_glyphs_clipped(font, 0xff000000u, run.get(), 0, 5, 5, 30.5f, 60);
    ink_box const box = changed_pixels(t, 0xffffffffu);
    // The left limit 30.5 is cut down to column 30, and the right limit 60 is exclusive. The
    // letters must reach both limits for the box to match.
    EXPECT_EQ(box.x0, 30);
    EXPECT_EQ(box.x1, 60);
    // The narrower clip lasts only for the one call; afterwards the context has its old clip
    // again.
    EXPECT_EQ(context.clip(), (int_rect{{0, 0}, {150, 30}}));
}

TEST_F(glyph_cache_threads, huge_glyphs_rasterise) {
    font_entry* font = get_font("DejaVu Sans", 0, 2000, 1.0);
    owned_run const run = shape(font, "W@");
    target t(300, 300, 0xffffffffu);
    skia_render_context context(nullptr, t.buffer(), {{0, 0}, {300, 300}}, 0, 1);
    // The origin lies above and to the left of the picture, so only part of a very large glyph
    // falls inside and the rest has to be cut off.
    context.draw_glyphs(font, 0xff000000u, run.get(), 0, -100, -800);
    EXPECT_NE(changed_pixels(t, 0xffffffffu).x1, -1);
    glyph_bitmap const& bitmap = font->glyph_cache_for(1).get_glyph(run->glyphs()[0].key, 0, false);
    // A width above 1000 shows that the glyph was rasterised near the size asked for, not at a
    // smaller one.
    EXPECT_GT(bitmap.width, 1000);
}

}  // namespace
