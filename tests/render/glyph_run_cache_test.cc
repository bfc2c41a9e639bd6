/*
 * Tests how text is cut into pieces, measured and drawn. Drawing goes to a recording context, so
 * the glyphs, colour and position of each draw call can be compared without pixels. The expected
 * glyphs come from shaping the expected text directly with the font entry, the expected widths
 * from single code points, whole clusters or hb-shape. Several tests pin where a new draw call
 * begins: at a change of colour, after 32 glyphs, and around a very long cluster. Glyph positions
 * count from the start of their own draw call, not of the text.
 */
#include "render/glyph_run_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "render/unprintable_characters.h"
#include "tests/render/hb_shape_oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/render/recording_render_context.h"

namespace {

constexpr uint32_t text_colour = 0xff204060u;
constexpr uint32_t dim_colour = 0x3f204060u;  // alpha 0xff >> 2

// The glyphs the entry shapes the text into.
std::vector<positioned_glyph> shaped(font_entry* font, std::u32string const& text) {
    // The caller of shape_u32 has to free the run, so the glyphs are copied out first; the vector
    // stays valid after the run is gone.
    glyph_run* run = font->shape_u32(text.data(), text.data() + text.size());
    std::vector<positioned_glyph> glyphs(run->glyphs(), run->glyphs() + run->count);
    std::free(run);
    return glyphs;
}

void expect_same_glyphs(std::vector<positioned_glyph> const& drawn, std::vector<positioned_glyph> const& expected) {
    // The sizes must match before the loop indexes both vectors. A failed ASSERT leaves only this
    // function, so the calling test goes on.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].key, expected[i].key) << i;
        EXPECT_EQ(drawn[i].x, expected[i].x) << i;
    }
}

class glyph_run_cache_threads : public testing::Test {
protected:
    // The check for the fonts stands before the lookups, which ask for those families by name.
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        mono = get_font("DejaVu Sans Mono", 0, 15, 1.0);
        sans = get_font("DejaVu Sans", 0, 15, 1.0);
    }
    font_entry* mono = nullptr;
    font_entry* sans = nullptr;
};

TEST(unprintable_test, replacements) {
    // Bits 1, 2 and 4 each mark a group of code points as unprintable, while the control
    // characters listed with 0 need no bit. Bit 8 only changes the text shown, from hex to a name.
    // Where no name exists, as for U+2065, the hex form stays. Tab and line feed count as
    // printable even with all four bits set.
    struct {
        char32_t cp;
        uint32_t flags;
        char const* shown;  // null: printable under the flags
    } const cases[] = {
        {0x07, 0, "<0x07>"},
        {0x07, 8, "<BEL>"},
        {0x00, 8, "<NUL>"},
        {0x1F, 8, "<US>"},
        {0x1B, 0, "<0x1b>"},
        {0x09, 15, nullptr},
        {0x0A, 15, nullptr},
        {0x7F, 8, "<DEL>"},
        {0x85, 8, "<NEL>"},
        {0x9B, 8, "<CSI>"},
        {0x9F, 8, "<APC>"},
        {0x9F, 0, "<0x9f>"},
        {0xA0, 0, nullptr},
        {0xA0, 1, "<0xa0>"},
        {0xA0, 1 | 8, "<NBSP>"},
        {0xAD, 1 | 8, "<SHY>"},
        {0x200B, 1 | 8, "<ZWS>"},
        {0x200B, 2 | 4 | 8, nullptr},
        {0x2065, 2 | 8, "<0x2065>"},
        {0x2065, 1 | 4 | 8, nullptr},
        {0x202E, 4 | 8, "<RLO>"},
        {0x202E, 4, "<0x202e>"},
        {0x061C, 4 | 8, "<ALM>"},
        {0x3164, 2, "<0x3164>"},
        {0xFFA0, 2 | 8, "<HHFIL>"},
        {0xFEFF, 1 | 8, "<BOM>"},
        {0xFEFF, 2, nullptr},
        {0x2066, 4 | 8, "<LRI>"},
        {0x180E, 2 | 8, "<MVS>"},
        {U'a', 15, nullptr},
        {0xE000, 15, nullptr},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(is_unprintable(c.cp, c.flags), c.shown != nullptr) << std::hex << uint32_t(c.cp) << " " << c.flags;
        if (c.shown) {
            EXPECT_EQ(convert_utf32_to_utf8(unprintable_replacement(c.cp, c.flags)), c.shown)
                << std::hex << uint32_t(c.cp);
        }
    }
}

// The names table is sorted (the lookup is a binary search): every named
// code point above U+00A0 finds its own name.
TEST(unprintable_test, every_flagged_code_point_has_a_replacement) {
    // Covers the code points up to U+FFFF. The replacement is asked for only where
    // is_unprintable() says yes, with the name bit left out of that question because it flags
    // nothing by itself.
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (!is_unprintable(cp, 1 | 2 | 4)) continue;
        std::u32string const named = unprintable_replacement(cp, 8);
        // Two brackets and at least one character between them; a name that came back empty would
        // fail here.
        ASSERT_GE(named.size(), 3u);
        EXPECT_EQ(named.front(), U'<');
        EXPECT_EQ(named.back(), U'>');
        std::u32string const hex = unprintable_replacement(cp, 0);
        // Two hex digits up to 0xFF and four above: "<0x07>" has 6 characters, "<0x202e>" has 8.
        EXPECT_EQ(hex.size(), cp <= 0xFF ? 6u : 8u);
    }
}

TEST_F(glyph_run_cache_threads, unprintables_draw_their_replacement_dimmed) {
    struct {
        char32_t cp;
        uint32_t flags;
        char32_t const* shown;  // null: drawn as itself
    } const cases[] = {
        {0x07, 0, U"<0x07>"},   {0x07, 8, U"<BEL>"},       {0xA0, 1, U"<0xa0>"},   {0xA0, 1 | 8, U"<NBSP>"},
        {0xA0, 0, nullptr},     {0x2065, 2 | 8, U"<0x2065>"}, {0x202E, 4 | 8, U"<RLO>"}, {0x9B, 0, U"<0x9b>"},
        {0x00E9, 15, nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << uint32_t(c.cp) << " flags " << c.flags);
        // The flags are fixed when the cache is made, so each case needs its own.
        glyph_run_cache cache(mono, c.flags);
        recording_render_context context;
        char32_t const text[] = {c.cp};
        // After the text range come: show spaces as dots, the colour of the dots, fade on or off,
        // x, y, and the start and end of the fade. The two numbers before the zeros, 3 and 4, are
        // the position checked below.
        cache.draw_u32(context, text_colour, text, text + 1, false, 0, false, 3, 4, 0, 0);
        ASSERT_EQ(context.texts.size(), 1u);
        recorded_glyphs const& drawn = context.texts[0];
        EXPECT_EQ(drawn.colour, c.shown ? dim_colour : text_colour);
        EXPECT_EQ(drawn.x, 3);
        EXPECT_EQ(drawn.y, 4);
        std::u32string const expected = c.shown ? std::u32string(c.shown) : std::u32string(1, c.cp);
        expect_same_glyphs(drawn.glyphs, shaped(mono, expected));
        glyph_run* run = mono->shape_u32(expected.data(), expected.data() + expected.size());
        // The width of an unprintable code point is that of its replacement text, so measuring and
        // drawing agree.
        EXPECT_EQ(cache.code_point_width(c.cp), run->width);
        std::free(run);
    }
}

TEST_F(glyph_run_cache_threads, a_bidi_override_does_not_reverse_what_follows) {
    glyph_run_cache cache(sans, 4 | 8);
    recording_render_context context;
    // Shaped together with the letters, U+202E would turn them to run right to left. Replaced by
    // its own visible text first, it has no effect on what follows.
    std::u32string const text = U"\u202Eabc";
    cache.draw_u32(context, text_colour, text.data(), text.data() + text.size(), false, 0, false, 10, 0, 0, 0);
    // The dimmed replacement and the normal letters differ in colour, so they need separate draw
    // calls.
    ASSERT_EQ(context.texts.size(), 2u);
    expect_same_glyphs(context.texts[0].glyphs, shaped(sans, U"<RLO>"));
    EXPECT_EQ(context.texts[0].colour, dim_colour);
    std::vector<positioned_glyph> const abc = shaped(sans, U"abc");
    ASSERT_EQ(context.texts[1].glyphs.size(), 3u);
    // Each glyph is compared with its letter shaped alone, and the rising x positions below
    // confirm the order from left to right.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(context.texts[1].glyphs[i].key, shaped(sans, std::u32string(1, U"abc"[i]))[0].key);
    EXPECT_LT(context.texts[1].glyphs[0].x, context.texts[1].glyphs[1].x);
    EXPECT_LT(context.texts[1].glyphs[1].x, context.texts[1].glyphs[2].x);
    // The letters start where the replacement ends: the starting x of 10 plus its width.
    EXPECT_EQ(context.texts[1].x, 10 + cache.code_point_width(0x202E));
    EXPECT_EQ(context.texts[1].colour, text_colour);
    (void)abc;
}

TEST_F(glyph_run_cache_threads, forty_letters_go_in_two_batches) {
    glyph_run_cache cache(mono, 0);
    recording_render_context context;
    std::u32string const text(40, U'x');
    cache.draw_u32(context, text_colour, text.data(), text.data() + text.size(), false, 0, true, 5, 6, 20, 30);
    // A draw call takes up to 32 glyphs, so 40 letters make 32 + 8.
    ASSERT_EQ(context.texts.size(), 2u);
    EXPECT_EQ(context.texts[0].glyphs.size(), 32u);
    EXPECT_EQ(context.texts[1].glyphs.size(), 8u);
    float const advance = cache.code_point_width(U'x');
    // The second batch moves its origin on by the 32 advances already drawn, while glyph positions
    // inside a batch start again at 0.
    EXPECT_EQ(context.texts[1].x, 5 + 32 * advance);
    EXPECT_EQ(context.texts[0].width, 32 * advance);
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(context.texts[0].glyphs[i].x, i * advance);
    for (recorded_glyphs const& drawn : context.texts) {
        EXPECT_TRUE(drawn.faded);
        // Both batches get the same fade limits. They are places in the picture, so they must not
        // move with the origin of the batch.
        EXPECT_EQ(drawn.fade_from, 20);
        EXPECT_EQ(drawn.fade_to, 30);
        // Letters are shaped one at a time, so each glyph has cluster 0 and not its index in the
        // text.
        for (positioned_glyph const& g : drawn.glyphs) EXPECT_EQ(g.cluster, 0u);
    }
}

// A cluster of more than 31 glyphs is drawn on its own, after the advance
// of the spaces before it.
TEST_F(glyph_run_cache_threads, a_long_cluster_is_drawn_alone_after_the_spaces) {
    glyph_run_cache cache(sans, 0);
    std::u32string text = U"  a";
    // One base letter with 40 combining marks forms a single cluster, which cannot be split at the
    // usual batch limit.
    text.append(40, U'\u0301');
    text += U"z";
    recording_render_context context;
    cache.draw_u32(context, text_colour, text.data(), text.data() + text.size(), false, 0, false, 3, 0, 0, 0);
    ASSERT_EQ(context.texts.size(), 2u);
    EXPECT_GT(context.texts[0].glyphs.size(), 31u);
    float const spaces = 2 * cache.code_point_width(U' ');
    // The two spaces draw nothing but still move the origin, and this has to be applied before the
    // cluster is drawn.
    EXPECT_EQ(context.texts[0].x, 3 + spaces);
    // The z follows in a second call, placed after the recorded width of the cluster.
    EXPECT_EQ(context.texts[1].x, 3 + spaces + context.texts[0].width);
}

TEST_F(glyph_run_cache_threads, punctuation_runs_are_one_piece_only_in_monospace_fonts) {
    // In the monospace font "->" is shaped as one piece and counted once; in the other font each
    // sign is looked up alone. Each font gets a new cache, so the counter starts at zero.
    for (auto const& [font, clusters] : {std::pair{mono, 1u}, std::pair{sans, 0u}}) {
        glyph_run_cache cache(font, 0);
        recording_render_context context;
        std::u32string const text = U"a->b";
        cache.draw_u32(context, text_colour, text.data(), text.data() + text.size(), false, 0, false, 0, 0, 0, 0);
        EXPECT_EQ(cache.clusters_shaped(), clusters);
        ASSERT_EQ(context.texts.size(), 1u);
        EXPECT_EQ(context.texts[0].glyphs.size(), 4u);
    }
}

TEST_F(glyph_run_cache_threads, spaces_advance_or_show_as_dots) {
    glyph_run_cache cache(sans, 0);
    float const space = cache.code_point_width(U' ');
    std::u32string const text = U"a  b";
    {
        recording_render_context context;
        cache.draw_u32(context, text_colour, text.data(), text.data() + text.size(), false, 0, false, 0, 0, 0, 0);
        ASSERT_EQ(context.texts.size(), 1u);
        ASSERT_EQ(context.texts[0].glyphs.size(), 2u);
        // Invisible spaces do not split the draw call; they only widen the gap, so b lies two
        // space widths after the end of a.
        EXPECT_EQ(context.texts[0].glyphs[1].x, cache.code_point_width(U'a') + 2 * space);
    }
    {
        recording_render_context context;
        cache.draw_u32(context, text_colour, text.data(), text.data() + text.size(), true, 0xff0000ffu, false, 0, 0, 0, 0);
        // The dots have their own colour, which ends the call for a and makes b start another.
        ASSERT_EQ(context.texts.size(), 3u);  // a, two dots, b
        EXPECT_EQ(context.texts[1].colour, 0xff0000ffu);
        EXPECT_EQ(context.texts[1].glyphs.size(), 2u);
        EXPECT_EQ(context.texts[1].x, cache.code_point_width(U'a'));
        EXPECT_EQ(context.texts[1].glyphs[1].x, space);
        // The dots advance by the width of a space, so b stands in the same place whether spaces
        // are shown or not.
        EXPECT_EQ(context.texts[2].x, cache.code_point_width(U'a') + 2 * space);
    }
}

TEST_F(glyph_run_cache_threads, a_lone_line_feed_draws_nothing) {
    glyph_run_cache cache(mono, 15);
    recording_render_context context;
    char32_t const line_feed[] = {U'\n'};
    // Both entry points are tried, and neither may issue a draw call, not even an empty one.
    cache.draw_u32(context, text_colour, line_feed, line_feed + 1, false, 0, false, 0, 0, 0, 0);
    char const line_feed_utf8[] = {'\n'};
    cache.draw_utf8(context, text_colour, line_feed_utf8, line_feed_utf8 + 1, false, 0, false, 0, 0, 0, 0);
    EXPECT_TRUE(context.texts.empty());
}

TEST_F(glyph_run_cache_threads, widths_follow_the_stand_ins) {
    glyph_run_cache cache(sans, 0);
    auto width = [&](std::u32string const& text) { return cache.width_u32(text.data(), text.data() + text.size()); };
    // Standing alone, U+0E33 is measured as U+0E32, and U+0EB3 as U+0EB2. A line feed inside text
    // counts as a space.
    EXPECT_EQ(width(U"\u0E33"), cache.code_point_width(U'\u0E32'));
    EXPECT_EQ(width(U"\u0EB3"), cache.code_point_width(U'\u0EB2'));
    EXPECT_EQ(width(U"a\nb"), width(U"a b"));
    EXPECT_EQ(cache.code_point_width(U'\n'), cache.code_point_width(U' '));
    // A cluster is measured as a whole.
    std::u32string const marked = U"e\u0301\u0323";
    EXPECT_EQ(width(marked), cache.cluster_run_u32(marked.data(), marked.data() + marked.size())->width);
    std::u32string const thai = U"\u0E01\u0E33";
    EXPECT_EQ(width(thai), cache.cluster_run_u32(thai.data(), thai.data() + thai.size())->width);
}

// Widths against hb-shape: clusters shaped as a whole, the rest code point
// by code point.
TEST_F(glyph_run_cache_threads, widths_sum_hb_shape_advances) {
    if (!test_support::have_program("hb-shape")) GTEST_SKIP() << "hb-shape is missing (package libharfbuzz-bin)";
    glyph_run_cache cache(mono, 0);
    // The pieces list how the cache is expected to cut the text: a base letter with its marks
    // stays together, other characters stand alone. Shaping the whole text at once in hb-shape
    // could combine more than the cache does.
    struct {
        std::u32string text;
        std::vector<std::u32string> pieces;
    } const cases[] = {
        {U"if (x) {}", {U"i", U"f", U" ", U"(", U"x", U")", U" ", U"{", U"}"}},
        {U"ae\u0301\u0304z", {U"a", U"e\u0301\u0304", U"z"}},
        {U"q\u0323", {U"q\u0323"}},
    };
    for (auto const& c : cases) {
        int total = 0;
        // Advances are converted to pixels glyph by glyph before they are added; converting the
        // sum once could give a different total.
        for (std::u32string const& piece : c.pieces)
            for (hb_glyph const& g : hb_shape(pinned_fonts::mono_file(), 15, convert_utf32_to_utf8(u32substring(piece))))
                total += pango_pixels(g.ax);
        EXPECT_EQ(cache.width_u32(c.text.data(), c.text.data() + c.text.size()), total);
    }
}

// The UTF-8 and UTF-32 paths agree.
TEST_F(glyph_run_cache_threads, utf8_and_utf32_widths_agree) {
    // Bits 1 and 8 are set so that the no-break and zero-width spaces below go through their named
    // replacements in both encodings.
    glyph_run_cache cache(sans, 1 | 8);
    // Chosen for places where the two paths could cut differently: control characters, Thai
    // clusters, marks, code points above U+FFFF, a vowel sign with nothing before it, and a flag
    // made of two code points.
    std::u32string const texts[] = {
        U"plain text", U"tab\tand\u0007bell", U"\u0E01\u0E33\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", U"e\u0301x\u0323",
        U"\u00A0nbsp\u200B", U"\U0001F680\U0001F34E", U"\u0E33 leading sara am", U"\U0001F1EB\U0001F1F7 flag"};
    for (std::u32string const& text : texts) {
        std::string const utf8 = convert_utf32_to_utf8(u32substring(text));
        EXPECT_EQ(cache.width_utf8(utf8.data(), utf8.data() + utf8.size()),
                  cache.width_u32(text.data(), text.data() + text.size()))
            << utf8;
    }
}

TEST_F(glyph_run_cache_threads, invalid_utf8_measures_as_replacement_characters) {
    glyph_run_cache cache(sans, 0);
    float const replacement = cache.code_point_width(U'\uFFFD');
    float const a = cache.code_point_width(U'a');
    // The literal "a\xff" "a" is in two parts because a hex escape takes all hex digits that
    // follow, and the letter a is one. A cut sequence such as e0 b8 gives one replacement
    // character, while two stray continuation bytes give two.
    struct {
        std::string bytes;
        float expected;
    } const cases[] = {
        {"a\xff" "a", 2 * a + replacement},
        {"a\xe0\xb8", a + replacement},  // cut short at the end
        {"\xc3", replacement},
        {"\x80\x80", 2 * replacement},
    };
    for (auto const& c : cases) {
        // A copy of exactly the bytes, so reading past them shows under asan.
        std::unique_ptr<char[]> const bytes(new char[c.bytes.size()]);
        std::memcpy(bytes.get(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(cache.width_utf8(bytes.get(), bytes.get() + c.bytes.size()), c.expected) << c.bytes.size();
        recording_render_context context;
        // No result is checked here; the call is there to run the drawing path over the same
        // exact-size copy.
        cache.draw_utf8(context, text_colour, bytes.get(), bytes.get() + c.bytes.size(), false, 0, false, 0, 0, 0, 0);
    }
}

TEST(decode_utf8_replacing_test, replacements) {
    // A valid start that breaks off becomes one replacement, and the byte that broke it is decoded
    // afresh: e2 82 followed by a gives U+FFFD and a. The bytes ed a0 80 would encode a surrogate,
    // so a0 cannot continue ed and each of the three bytes is replaced.
    struct {
        std::string bytes;
        std::u32string expected;
    } const cases[] = {
        {"abc", U"abc"},
        {"\xc3\xa9", U"\u00e9"},
        {"a\xff" "b", U"a\uFFFDb"},
        {"\xe2\x82", U"\uFFFD"},
        {"\xe2\x82" "a", U"\uFFFDa"},
        {"\xf0\x9f\x9a\x80", U"\U0001F680"},
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"", U""},
    };
    for (auto const& c : cases) EXPECT_EQ(decode_utf8_replacing(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.expected);
}

TEST_F(glyph_run_cache_threads, the_cache_holds_a_use_of_its_font) {
    // Counts are compared with the starting value and not with fixed numbers, since other holders
    // may already use this font.
    int32_t const before = sans->uses();
    {
        glyph_run_cache cache(sans, 0);
        EXPECT_EQ(sans->uses(), before + 1);
    }
    EXPECT_EQ(sans->uses(), before);
    // Comes after the last count check, because a shared cache created here could add a use of the
    // font. Two calls must return the same object.
    EXPECT_EQ(&shared_glyph_run_cache(sans), &shared_glyph_run_cache(sans));
    EXPECT_EQ(shared_glyph_run_cache(sans).unprintable_flags(), 0u);
}

TEST_F(glyph_run_cache_threads, every_code_point_is_shaped_once) {
    glyph_run_cache cache(mono, 0);
    std::u32string const line = U"for (int i = 0; i < n; ++i) total += x[i];";
    float const first = cache.width_u32(line.data(), line.data() + line.size());
    // Read after the first measurement has filled the cache. Measuring the same line again must
    // find each code point there and leave the counter alone.
    std::size_t const shaped_once = cache.code_points_shaped();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.width_u32(line.data(), line.data() + line.size()), first);
    EXPECT_EQ(cache.code_points_shaped(), shaped_once);
    // In a monospace font each character takes one em_width, so the total is the character count
    // times that width, punctuation runs such as "++" and "];" included.
    EXPECT_EQ(first, line.size() * mono->em_width());
}

}  // namespace
