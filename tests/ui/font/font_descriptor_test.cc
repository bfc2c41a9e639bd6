// Font descriptors as themes set them (sizes in px and rem, locks), the
// uses they hold of the font layer's fonts, and the theme's font options.

#include "ui/font/font_descriptor.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "render/font_entry.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/font/theme_font_options.h"
#include "ui/label/label_control.h"

namespace {

// The class is set up first, so that its properties can be found by name.
property* descriptor_property(char const* name) {
    ensure_theme_class(&font_descriptor_class);
    return font_descriptor_class.find_property(intern_name(name));
}

// Goes through the property table, as a theme does, and not through the setters, so the type
// checks and the lock apply.
void set(font_descriptor& d, char const* name, value const& v) {
    descriptor_property(name)->set(as_property_owner(&d), v);
}

value get(font_descriptor const& d, char const* name) {
    return descriptor_property(name)->get(as_property_owner(&d));
}

TEST(font_size, equality_and_value_forms) {
    // Zero is the same size in either unit; for other numbers the unit counts.
    EXPECT_EQ((font_size_t{0, font_size_t::px}), (font_size_t{0, font_size_t::rem}));
    EXPECT_NE((font_size_t{1, font_size_t::px}), (font_size_t{1, font_size_t::rem}));
    // A rem size is written as text with six decimals and a px size as a plain double, so the unit
    // can be told from the type of the value.
    EXPECT_EQ(to_value(font_size_t{1.5f, font_size_t::rem}), value("1.500000rem"));
    EXPECT_EQ(to_value(font_size_t{12, font_size_t::px}), value::make_double(12));

    struct read_case {
        value v;
        bool ok;
        font_size_t size;
    };
    // A plain number is px, and a string needs a number with something after it. Lower-case "rem"
    // alone gives rem; "foo" and "REM" are read as px, while pt, em, %, a bare "12" and negative
    // numbers are refused.
    read_case const cases[] = {
        {value("1.1rem"), true, {1.1f, font_size_t::rem}},
        {value::make_int(12), true, {12, font_size_t::px}},
        {value::make_double(9.5), true, {9.5f, font_size_t::px}},
        {value("14px"), true, {14, font_size_t::px}},
        {value("12foo"), true, {12, font_size_t::px}},
        {value("1.5REM"), true, {1.5f, font_size_t::px}},
        {value("12pt"), false, {}},
        {value("1em"), false, {}},
        {value("50%"), false, {}},
        {value("12"), false, {}},
        {value("1rem 2rem"), false, {}},
        {value(""), false, {}},
        {value::make_double(-3), false, {}},
        {value::make_bool(true), false, {}},
    };
    for (read_case const& k : cases) {
        // Starting from 7 px shows that a refused value leaves the target untouched.
        font_size_t size{7, font_size_t::px};
        EXPECT_EQ(from_value(k.v, &size), k.ok) << k.v;
        font_size_t const expected = k.ok ? k.size : font_size_t{7, font_size_t::px};
        EXPECT_EQ(size.value, expected.value) << k.v;
        EXPECT_EQ(size.unit, expected.unit) << k.v;
    }
}

TEST(font_descriptor, theme_values_and_locks) {
    font_descriptor d;
    set(d, "size", value::make_double(0));
    EXPECT_FALSE(d.changed()) << "0 px is already the size";
    set(d, "size", value("0rem"));
    EXPECT_FALSE(d.changed()) << "0 rem equals 0 px";

    set(d, "size", value("1.1rem"));
    EXPECT_TRUE(d.changed());
    EXPECT_EQ(get(d, "size"), value("1.100000rem"));
    set(d, "size", value::make_int(12));
    EXPECT_EQ(get(d, "size"), value::make_double(12));
    for (char const* ignored : {"12pt", "1em", "50%", "12"}) {
        set(d, "size", value(ignored));
        EXPECT_EQ(get(d, "size"), value::make_double(12)) << ignored;
    }
    set(d, "face", value::make_int(3));
    // A value of the wrong type is ignored and the face stays empty.
    EXPECT_EQ(get(d, "face"), value(""));
    set(d, "bold", value::make_int(1));
    EXPECT_FALSE(d.bold()) << "only a boolean sets a flag";

    // From here a rem size still gets through, while px sizes, the face and the flags are held
    // back.
    d.set_locked(true);
    d.clear_changed();
    set(d, "size", value("0.9rem"));
    EXPECT_EQ(get(d, "size"), value("0.900000rem"));
    set(d, "size", value::make_int(14));
    EXPECT_EQ(get(d, "size"), value("0.900000rem")) << "a locked descriptor takes rem sizes only";
    set(d, "face", value("Serif"));
    set(d, "bold", value::make_bool(true));
    set(d, "italic", value::make_bool(true));
    EXPECT_EQ(d.face(), "");
    EXPECT_EQ(d.style(), 0u);

    font_descriptor system;
    system.set_face("system");
    // An odd size that no other test is likely to have put in the cache, so a font made by
    // face_name() would show as a larger count.
    system.set_size({123.5f, font_size_t::px});
    std::size_t const fonts = font_cache().size();
    EXPECT_EQ(system.face_name(), "system");
    EXPECT_EQ(font_cache().size(), fonts) << "answered without making a font";
}

TEST(font_descriptor, style_keeps_bold_and_italic) {
    font_descriptor d;
    d.set_bold(true);
    d.clear_changed();
    d.set_style(16);
    // The given 16 joins the bold bit 1 already there, 16 + 1 = 17. A style without bold does not
    // switch bold off.
    EXPECT_EQ(d.style(), 17u);
    EXPECT_TRUE(d.changed());
    d.clear_changed();
    d.set_style(16);
    EXPECT_FALSE(d.changed());
    d.set_style(16 | 2);
    EXPECT_EQ(d.style(), 19u) << "the given bold and italic are ORed in";
}

TEST(font_descriptor, theme_font_options) {
    SP<settings> layer(new settings);
    // An absent setting gives no options.
    EXPECT_EQ(theme_font_options(*layer), 0u);
    value_array words = {value("Subpixel_Antialias"), value("ss02"), value("bogus")};
    layer->set("theme_font_options", value(words));
    // Words are matched regardless of case and an unknown one adds nothing. The ss02 bit is
    // 0x10000; ss10 below is eight places higher, 0x1000000.
    EXPECT_EQ(theme_font_options(*layer), 16u + 0x10000u);
    layer->set("theme_font_options", value(value_array{value("no_antialias"), value("ss10"), value("dlig"),
                                                       value("glow"), value("no_round"), value::make_int(4)}));
    // Only three bits result from the six elements; the remaining elements, the integer among
    // them, are passed over without spoiling the list.
    EXPECT_EQ(theme_font_options(*layer), 4u + 0x1000000u + 0x4000u);
    layer->set("theme_font_options", value("gray_antialias"));
    EXPECT_EQ(theme_font_options(*layer), 0u) << "a list of words, not one";
}

struct font_descriptor_fonts_threads : ::testing::Test {
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
};

TEST_F(font_descriptor_fonts_threads, each_copy_holds_one_use_and_gives_it_back) {
    font_descriptor original;
    original.set_size({13, font_size_t::px});
    font_entry* f = original.font();
    ASSERT_NE(f, nullptr);
    // Other holders may already be using the same font, so every later count is taken relative to
    // this base and not to zero.
    int32_t const base = f->uses() - 1;
    EXPECT_EQ(original.font(), f) << "kept, no second use";
    EXPECT_EQ(f->uses(), base + 1);
    {
        // Copying takes over the settings only. The copy looks its font up at the first font()
        // call, and that is when the use is counted.
        font_descriptor copy(original);
        EXPECT_EQ(f->uses(), base + 1) << "a copy has no font of its own";
        EXPECT_EQ(copy.font(), f);
        EXPECT_EQ(f->uses(), base + 2);
        font_descriptor assigned;
        assigned.set_size({14, font_size_t::px});
        font_entry* other = assigned.font();
        int32_t const other_uses = other->uses();
        // Assignment drops the target's 14 px font at once but takes no use of the new one until
        // font() is called on the next line. After that original, copy and assigned hold one each,
        // base + 3.
        assigned = original;
        EXPECT_EQ(other->uses(), other_uses - 1) << "the target's font is given back";
        EXPECT_EQ(assigned.font(), f);
        EXPECT_EQ(f->uses(), base + 3);
        copy.set_size({15, font_size_t::px});
        EXPECT_EQ(f->uses(), base + 2) << "a change gives the use back";
    }
    // The change to 15 px had already given back the copy's use, so leaving the block returns only
    // the one held by assigned.
    EXPECT_EQ(f->uses(), base + 1) << "and so does destruction";
    EXPECT_TRUE(original.matches(f));
    EXPECT_EQ(original.font_size(), 13);
    EXPECT_GT(original.ascent(), 0);
}

TEST_F(font_descriptor_fonts_threads, sizes_are_made_within_bounds) {
    font_descriptor huge;
    huge.set_size({100000, font_size_t::px});
    // Sizes are clamped, not refused: 100000 comes down to the largest size and 0.25 goes up to 1.
    EXPECT_EQ(huge.font_size(), largest_font_pixel_size);
    font_descriptor tiny;
    tiny.set_size({0.25f, font_size_t::px});
    EXPECT_EQ(tiny.font_size(), 1);
    font_descriptor plain;
    EXPECT_EQ(plain.font_size(), default_ui_font_size()) << "0 is the font layer's default";
    font_descriptor named;
    named.set_face("DejaVu Sans Mono");
    // With a face but no size the result is 11 and does not go through default_ui_font_size().
    EXPECT_EQ(named.font_size(), 11);
    EXPECT_EQ(named.face_name(), "DejaVu Sans Mono");
    EXPECT_FALSE(plain.matches(named.font()));
    font_descriptor missing;
    missing.set_face("No Such Face Anywhere");
    EXPECT_EQ(missing.face_name(), "Monospace") << "the family of the font actually made";
}

TEST_F(font_descriptor_fonts_threads, a_labels_rem_follows_its_base_size_then_the_theme_then_11) {
    ensure_theme_class(&label_control_class);
    SP<label_control> label(new label_control("rem"));
    // The size stays 2 rem throughout and only the base changes: 2 * 11 = 22, 2 * 12 = 24 and 2 *
    // 9 = 18. A base set on the label goes before the theme's.
    label->writable_font().set_size({2, font_size_t::rem});
    EXPECT_EQ(label->writable_font().pixel_size(), 22) << "no theme: 11";
    SP<test_theme> t(new test_theme);
    label->set_theme(t.get());
    EXPECT_EQ(label->writable_font().pixel_size(), 24) << "the theme's 12";
    label->set_font_size(9);
    EXPECT_EQ(label->writable_font().pixel_size(), 18) << "the label's own";
    // The font actually made has to follow the new base too, not just the computed size.
    EXPECT_EQ(label->writable_font().font_size(), 18);
}

}  // namespace
