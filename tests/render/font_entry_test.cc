/*
 * Tests the path from a font name to a shaped font. Plain functions come first: splitting a face
 * name into family and style, turning option words into bits, and choosing defaults for a UI font.
 * The remaining tests go through get_font, which hands out counted entries from a cache that
 * outlives a single call, so they don't assume that it starts empty. The last two save the cache
 * as a binary list and load lists back into it.
 */
#include "render/font_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/binary_stream.h"
#include "render/font_face.h"
#include "render/font_list.h"
#include "render/font_options.h"
#include "tests/core/recording_log_listener.h"
#include "tests/support/pinned_fonts.h"

namespace {

TEST(split_font_face_test, style_words) {
    // One style word is taken off the end of the name, along with a blank or hyphen before it, and
    // keeps its own spelling. Class 5 is the result when no word is found. Thin Hairline loses
    // just Hairline, and Thin stays as the family.
    struct {
        char const* name;
        char const* family;
        char const* style;
        int weight_class;
    } const cases[] = {
        {"Source Code Pro Semibold", "Source Code Pro", "Semibold", 7},
        {"Hack-Bold", "Hack", "Bold", 8},
        {"Hackbold", "Hack", "bold", 8},
        {"Bold", "Bold", "", 5},  // the word must be shorter than the name
        {"DejaVu Sans Mono", "DejaVu Sans Mono", "", 5},
        {"Fira Code Light", "Fira Code", "Light", 3},
        {"Iosevka Extra-Light", "Iosevka", "Extra-Light", 2},  // before "light"
        {"Inter Ultra Black", "Inter", "Ultra Black", 10},
        {"Noto Sans BOOK", "Noto Sans", "BOOK", 4},
        {"Xbold", "X", "bold", 8},  // one character before the word: nothing dropped
        {" bold", " ", "bold", 8},  // the blank stays: one character precedes the word
        {"A-bold", "A", "bold", 8},
        {"Plex Medium", "Plex", "Medium", 6},
        {"Thin Hairline", "Thin", "Hairline", 1},
    };
    for (auto const& c : cases) {
        split_face const split = split_font_face(c.name);
        EXPECT_EQ(split.family, c.family) << c.name;
        EXPECT_EQ(split.style, c.style) << c.name;
        EXPECT_EQ(split.weight_class, c.weight_class) << c.name;
        EXPECT_EQ(font_family_of(c.name), c.family) << c.name;
    }
}

TEST(font_options_test, option_words) {
    // The two columns are separate bit layouts. Render bits 1 and 2 belong to bold and italic, so
    // the three antialias words move up one place, from 2, 4 and 8 to 4, 8 and 16; from
    // directwrite on the values are equal. Words must match whole, but in any case.
    struct {
        char const* word;
        uint32_t option, render;
    } const cases[] = {
        {"bold", 1, 0},
        {"ITALIC", 16, 0},
        {"no_antialias", 2, 4},
        {"Gray_Antialias", 4, 8},
        {"subpixel_antialias", 8, 16},
        {"directwrite", 32, 32},
        {"gdi", 64, 64},
        {"no_round", 128, 128},
        {"glow", 256, 256},
        {"dwrite_cleartype_classic", 512, 512},
        {"dwrite_cleartype_natural", 1024, 1024},
        {"no_liga", 2048, 2048},
        {"no_clig", 4096, 4096},
        {"no_calt", 8192, 8192},
        {"dlig", 0x4000, 0x4000},
        {"ss01", 0x8000, 0x8000},
        {"ss05", 0x80000, 0x80000},
        {"SS10", 0x1000000, 0x1000000},
        {"ss11", 0, 0},
        {"bol", 0, 0},
        {"", 0, 0},
        {"gray antialias", 0, 0},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(parse_font_option(c.word).bits, c.option) << c.word;
        EXPECT_EQ(parse_font_render_option(c.word).bits, c.render) << c.word;
    }
}

// Every word's option bit, converted, is its render bit; bold and italic
// become style bits 1 and 2.
TEST(font_options_test, option_flags_convert_to_style_flags) {
    char const* const words[] = {"no_antialias", "gray_antialias", "subpixel_antialias", "directwrite", "gdi",
                                 "no_round", "glow", "dwrite_cleartype_classic", "dwrite_cleartype_natural", "no_liga",
                                 "no_clig", "no_calt", "dlig", "ss01", "ss02", "ss03", "ss04", "ss05", "ss06", "ss07",
                                 "ss08", "ss09", "ss10"};
    // Bold and italic are put in by hand, since parse_font_render_option gives 0 for those words
    // and the loop could not cover them.
    font_option_flags all_options{1 | 16};
    font_style_flags all_render{font_style::bold | font_style::italic};
    for (char const* word : words) {
        EXPECT_EQ(font_options_to_style_flags(parse_font_option(word)).bits, parse_font_render_option(word).bits)
            << word;
        all_options |= parse_font_option(word);
        all_render |= parse_font_render_option(word);
    }
    // Converting the union shows that the bits don't disturb each other: 4 is the render bit of
    // no_antialias but the option bit of gray_antialias, so a conversion in place could move it
    // twice.
    EXPECT_EQ(font_options_to_style_flags(all_options).bits, all_render.bits);
    EXPECT_EQ(font_options_to_style_flags({1}).bits, font_style::bold);
    EXPECT_EQ(font_options_to_style_flags({16}).bits, font_style::italic);
    // Text-control bits are not style bits.
    EXPECT_EQ(font_options_to_style_flags({0x3e000000}).bits, 0u);
}

TEST(resolve_ui_font_test, defaults) {
    // A null face becomes Monospace, which drops the flags and defaults to size 10, or system,
    // which keeps them and defaults to 11. Large raises the default to 14, and a nonzero size wins
    // over both. With a named face the monospace argument changes nothing.
    struct {
        char const* face;
        int32_t flags;
        bool monospace, large;
        float size;
        char const* expected_face;
        float expected_size;
        int32_t expected_flags;
    } const cases[] = {
        {nullptr, 1, true, false, 0, "Monospace", 10, 0},
        {nullptr, 1, true, true, 0, "Monospace", 14, 0},
        {nullptr, 1, true, false, 12, "Monospace", 12, 0},
        {nullptr, 3, false, false, 0, "system", 11, 3},
        {nullptr, 3, false, true, 0, "system", 14, 3},
        {"Hack", 2, true, false, 0, "Hack", 11, 2},
        {"Hack", 2, false, true, 0, "Hack", 14, 2},
        {"Hack", 0, false, true, 9, "Hack", 9, 0},
    };
    for (auto const& c : cases) {
        ui_font_spec const spec = resolve_ui_font(c.face, c.flags, c.monospace, c.large, c.size);
        EXPECT_STREQ(spec.face, c.expected_face);
        EXPECT_EQ(spec.size, c.expected_size) << c.expected_face;
        EXPECT_EQ(spec.flags, c.expected_flags) << c.expected_face;
    }
    EXPECT_EQ(default_ui_font_size(), 11);
}

class font_entry_threads : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

// Two fonts are the same font when they shape the same text alike.
void expect_same_shaping(font_entry* a, font_entry* b) {
    static char const text[] = "iM0 Wg";
    // The caller owns each run and gives it back with std::free, not delete.
    glyph_run* x = a->shape_text(text, text + std::strlen(text));
    glyph_run* y = b->shape_text(text, text + std::strlen(text));
    // The loop indexes both runs by the count of the first, so unequal counts must stop here.
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(x->count, y->count);
    EXPECT_EQ(x->width, y->width);
    for (uint32_t i = 0; i < x->count; ++i) {
        EXPECT_EQ(x->glyphs()[i].key, y->glyphs()[i].key);
        EXPECT_EQ(x->glyphs()[i].x, y->glyphs()[i].x);
    }
    std::free(x);
    std::free(y);
}

TEST_F(font_entry_threads, equal_keys_give_one_entry_and_count_uses) {
    font_entry* a = get_font("DejaVu Sans", 0, 13, 1.0);
    // The count is read, not assumed to be 1, because the entry may already have been in use when
    // the test began.
    int32_t const uses = a->uses();
    font_entry* b = get_font("DejaVu Sans", 0, 13, 1.0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->uses(), uses + 1);
    b->release();
    EXPECT_NE(get_font("DejaVu Sans", font_style::bold, 13, 1.0), a);
    EXPECT_NE(get_font("DejaVu Sans", 0, 14, 1.0), a);
}

TEST_F(font_entry_threads, system_at_two_scales_is_two_entries_of_sans) {
    font_entry* one = get_font("system", 0, 11, 1.0);
    font_entry* two = get_font("system", 0, 11, 2.0);
    EXPECT_NE(one, two);
    // The entry keeps the name it was asked for, though it shapes like Sans. Scale multiplies the
    // size: 11 at 2.0 must match 22 at 1.0.
    EXPECT_EQ(one->face, "system");
    EXPECT_EQ(two->scale, 2.0);
    expect_same_shaping(one, get_font("Sans", 0, 11, 1.0));
    expect_same_shaping(two, get_font("Sans", 0, 22, 1.0));
    EXPECT_FALSE(one->is_monospace());
}

TEST_F(font_entry_threads, a_missing_face_falls_back_to_monospace_with_one_log_line) {
    // A name of its own on every run of the test: each is reported once.
    static int runs = 0;
    std::string const missing = "No Such Face " + std::to_string(++runs);
    recording_log_listener log;
    // The listener has to be in place before the first get_font, since a missing face is reported
    // just once, even when other flags make a second entry.
    scoped_log_listener listening(&log);
    font_entry* first = get_font(missing.c_str(), 0, 13, 1.0);
    font_entry* second = get_font(missing.c_str(), font_style::italic, 13, 1.0);
    EXPECT_NE(first, second);
    std::vector<std::string> const texts = log.texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "font face \"" + missing + "\" could not be found, defaulting to \"Monospace\""),
              1);
    expect_same_shaping(first, get_font("Monospace", 0, 13, 1.0));
    EXPECT_TRUE(first->is_monospace());
    EXPECT_TRUE(second->is_monospace());
}

TEST_F(font_entry_threads, installed_faces_are_found) {
    EXPECT_TRUE(font_face_exists("DejaVu Sans Mono"));
    EXPECT_TRUE(font_face_exists("dejavu sans mono bold"));
    EXPECT_TRUE(font_face_exists("system"));
    EXPECT_TRUE(font_face_exists("monospace"));
    // A style word must belong to an installed face, and part of a family name is not enough.
    EXPECT_FALSE(font_face_exists("DejaVu Sans Mono Hairline"));
    EXPECT_FALSE(font_face_exists("DejaVu"));
    EXPECT_EQ(find_font_face("dejavu sans mono", nullptr).name, "DejaVu Sans Mono");
    EXPECT_EQ(find_font_face("dejavu sans mono", nullptr).weight, 400);
    // Monospace is accepted by font_face_exists but not by find_font_face, which reports failure
    // through an empty name.
    EXPECT_TRUE(find_font_face("Monospace", nullptr).name.empty());
    found_face const bold = find_font_face("DejaVu Sans Mono", "bold");
    EXPECT_EQ(bold.weight, 700);
    EXPECT_FALSE(bold.name.empty());
    // The bold face through its name and through the flag are one font.
    expect_same_shaping(get_font("DejaVu Sans Mono Bold", 0, 15, 1.0),
                        get_font("DejaVu Sans Mono", font_style::bold, 15, 1.0));
    // Two fonts that both measured zero could also pass the comparison above, so a nonzero width
    // is checked too.
    EXPECT_NE(get_font("DejaVu Sans Mono Bold", 0, 15, 1.0)->em_width(), 0);
}

TEST_F(font_entry_threads, text_width_is_the_run_width) {
    font_entry* font = get_font("DejaVu Sans Mono", 0, 15, 1.0);
    char const text[] = "abc def";
    glyph_run* run = font->shape_text(text, text + 7);
    EXPECT_EQ(font->text_width(text, text + 7), run->width);
    // The end pointer leaves out the terminating zero, so seven characters are shaped; in a
    // monospace font each of them, the blank included, advances by one em width.
    EXPECT_EQ(run->width, 7 * font->em_width());
    std::free(run);
    float ascent = 0, descent = 0;
    font->get_metrics(&ascent, &descent);
    EXPECT_EQ(font->line_height(), ascent + descent);
}

// Gives one name per entry in cache order. A face cached at two sizes appears twice, so an added
// entry shows even when its face was already there.
std::vector<std::string> cached_faces() {
    std::vector<std::string> faces;
    for (auto const& [key, entry] : font_cache()) faces.push_back(entry->face);
    return faces;
}

TEST_F(font_entry_threads, the_font_list_round_trips) {
    get_font("DejaVu Sans", font_style::italic, 17, 1.0);
    binary_output_stream out;
    save_font_list(out);
    binary_input_stream in(out.begin, out.end);
    // The list holds one double scale and a 32-bit count, then a face, a float size and 32-bit
    // flags for each font. The variable types must match this, or later reads start at the wrong
    // byte.
    double scale = 0;
    uint32_t count = 0;
    in >> scale >> count;
    std::vector<std::tuple<std::string, float, uint32_t>> saved;
    for (uint32_t i = 0; i < count; ++i) {
        std::string face;
        float size = 0;
        uint32_t flags = 0;
        in >> face >> size >> flags;
        saved.emplace_back(face, size, flags);
    }
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
    std::vector<std::tuple<std::string, float, uint32_t>> in_use;
    // Entries without uses are not saved, and the vectors compare in order, so the list has to
    // follow the cache order.
    for (auto const& [key, entry] : font_cache())
        if (entry->uses() > 0) in_use.emplace_back(entry->face, entry->size, entry->flags);
    EXPECT_EQ(saved, in_use);
    EXPECT_NE(std::find(saved.begin(), saved.end(), std::make_tuple(std::string("DejaVu Sans"), 17.0f, 2u)),
              saved.end());

    // A list naming a font not cached yet makes it, unused.
    binary_output_stream list;
    list << 1.5 << uint32_t(1) << std::string("DejaVu Sans Mono") << 19.0f << uint32_t(8);
    binary_input_stream list_in(list.begin, list.end);
    load_font_list(list_in);
    // The scale 1.5 in the key comes from the head of the list, not from the font's own record.
    auto const made = font_cache().find({"DejaVu Sans Mono", 19.0f, 8, 1.5});
    ASSERT_NE(made, font_cache().end());
    EXPECT_EQ(made->second->uses(), 0);
}

TEST_F(font_entry_threads, damaged_font_lists_load_nothing) {
    auto list_of = [](uint32_t count, bool cut) {
        binary_output_stream out;
        out << 1.0 << count;
        for (uint32_t i = 0; i < count; ++i) out << std::string("DejaVu Serif Never") << float(30 + i) << uint32_t(0);
        std::string bytes(out.begin, out.end);
        // Losing three bytes leaves the flags of the last record incomplete while the records
        // before it are whole. Those must not be loaded either, so the list has to be read to its
        // end before the cache changes.
        if (cut) bytes.resize(bytes.size() - 3);
        return bytes;
    };
    // The first list is complete and is refused for its count of 101 alone.
    for (auto const& [count, cut] : {std::pair{101u, false}, std::pair{3u, true}, std::pair{0xffffffffu, false}}) {
        std::vector<std::string> const before = cached_faces();
        std::string const bytes = list_of(std::min(count, 101u), cut);
        std::string patched = bytes;
        // The count sits right after the 8-byte scale. At most 101 records are built and the
        // wanted count is then written over it, so 0xffffffff can be tried without building that
        // many.
        std::memcpy(patched.data() + 8, &count, 4);
        binary_input_stream in(patched.data(), patched.data() + patched.size());
        load_font_list(in);
        EXPECT_EQ(cached_faces(), before) << count << " " << cut;
    }
}

}  // namespace
