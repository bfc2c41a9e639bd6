// Filter row labels: their size, highlighted drawing, colours in and out of
// a selected row, the blend step, the two font kinds, and the stacked row.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/font_entry.h"
#include "render/ui_scale.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/support/size_watching_parent.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/row_colours.h"
#include "ui/filter/filter_source_entry_container.h"
#include "ui/rows/table_row.h"

namespace {

// Widths, line heights and the number of drawn runs all depend on the fonts, so the tests of this
// fixture run only where the pinned ones are present.
struct filter_label_fonts_threads : ::testing::Test {
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        ensure_theme_class(&filter_label_control_class);
        ensure_theme_class(&filter_source_entry_container_class);
    }
};

// The four colours all differ, so the colour of a drawn run tells which of the four settings the
// label chose.
constexpr uint32_t fg = 0xff101010, match_fg = 0xff0000c0, selected_fg = 0xffe0e0e0, selected_match_fg = 0xff00c0c0;

// Builds a label framed at exactly its preferred size, so nothing is elided unless a test narrows
// the frame afterwards. The numbers in matched are character positions in the text; they are set
// before measuring because matched characters are measured in bold and change the width.
SP<filter_label_control> coloured_label(std::string const& text, std::vector<unsigned> const& matched) {
    SP<filter_label_control> label(new filter_label_control(false, false));
    label->set_fg({fg});
    label->set_match_fg({match_fg});
    label->set_selected_fg({selected_fg});
    label->set_selected_match_fg({selected_match_fg});
    for (unsigned i : matched) label->matched.set(i);
    label->set_text(substring(text));
    vec2 const size = label->size_constraints(0, 0).preferred;
    label->set_frame({0, 0, size.x, size.y});
    return label;
}

// Draws into a new context on each call, so the lines returned belong to this one draw, in drawing
// order.
std::vector<std::string> glyph_lines(filter_label_control& label) {
    recording_render_context context;
    label.draw(&context, label.bounds());
    return context.lines_starting("glyphs");
}

// The prefix "glyphs " is seven characters long, so the colour runs from position 7 to the next
// space. It is in decimal: "glyphs 4279242768 0 0" gives "4279242768", which is fg, and so the
// tests compare with std::to_string.
std::string colour_of(std::string const& glyph_line) {
    // "glyphs <colour> <x> <y>"
    return glyph_line.substr(7, glyph_line.find(' ', 7) - 7);
}

TEST_F(filter_label_fonts_threads, an_empty_label_is_zero_wide_two_taller_than_a_line_and_draws_nothing) {
    SP<filter_label_control> label = coloured_label("", {});
    font_entry* f = label->writable_font_descriptor().font();
    ASSERT_NE(f, nullptr);
    vec2 const size = label->size_constraints(0, 0).preferred;
    EXPECT_EQ(size.x, 0);
    // The height comes from the font and not from the text, so an empty label still takes up a
    // line.
    EXPECT_EQ(size.y, f->line_height() + 2);
    EXPECT_TRUE(glyph_lines(*label).empty());
}

TEST_F(filter_label_fonts_threads, a_label_may_be_made_narrower_but_never_wider) {
    SP<filter_label_control> label = coloured_label("main.cc", {});
    size_constraints_answer const answer = label->size_constraints(1000, 1000);
    EXPECT_EQ(answer.minimum.x, 0);
    EXPECT_EQ(answer.minimum.y, 0);
    // The minimum of zero lets a parent squeeze the label, which then elides, while the maximum
    // stops it from being stretched past its text.
    EXPECT_EQ(answer.maximum.x, answer.preferred.x);
    EXPECT_GT(answer.preferred.x, 0);
}

TEST_F(filter_label_fonts_threads, matched_characters_are_measured_in_the_bold_font) {
    std::string const text = "Wide text";
    SP<filter_label_control> label = coloured_label(text, {0, 1, 2, 3});
    // The style is set on a copy, so the label goes on measuring with its own unchanged
    // descriptor.
    filter_font_descriptor bold(label->font_descriptor());
    bold.set_style(1);
    font_entry* normal = label->writable_font_descriptor().font();
    double expected = 0;
    // The text is plain ASCII, so one byte is one character and the range of one byte below
    // measures one glyph. Characters 0 to 3, "Wide", use the bold font.
    for (std::size_t i = 0; i < text.size(); ++i) {
        font_entry* f = i < 4 ? bold.font() : normal;
        expected += f->text_width(&text[i], &text[i] + 1);
    }
    // The sum is rounded up once at the end; rounding each character up would give a wider result.
    EXPECT_EQ(label->size_constraints(0, 0).preferred.x, pixel_ceil(ui_scale(), expected));
}

TEST_F(filter_label_fonts_threads, a_label_without_matches_is_one_run_in_the_text_colour) {
    std::vector<std::string> const lines = glyph_lines(*coloured_label("main.cc", {}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "glyphs " + std::to_string(fg) + " 0 0");
}

TEST_F(filter_label_fonts_threads, matched_characters_take_the_match_colour_and_spaces_draw_nothing) {
    std::vector<std::string> const lines = glyph_lines(*coloured_label("a b", {0}));
    // The matched "a" and the plain "b" give one run each, and the space between them gives none,
    // hence two lines and not three.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(colour_of(lines[0]), std::to_string(match_fg));
    EXPECT_EQ(colour_of(lines[1]), std::to_string(fg));
    EXPECT_EQ(lines[0], "glyphs " + std::to_string(match_fg) + " 0 0");
}

TEST_F(filter_label_fonts_threads, a_selected_table_row_gives_the_selected_colours_and_other_parents_do_not) {
    SP<filter_label_control> label = coloured_label("ab", {1});
    SP<filter_source_entry_container> content(new filter_source_entry_container(true));
    content->add_child(label.get());
    // The label learns of selection through this row content: the content's parent decides which
    // pair of colours is used. Here the content has no parent yet, so the normal pair applies.
    label->set_row(content.get());
    EXPECT_EQ(colour_of(glyph_lines(*label)[1]), std::to_string(match_fg));

    // Being inside a table row is not enough; the colours change only once the row has the
    // selected attribute.
    SP<table_row> row(new table_row(nullptr, content.get()));
    EXPECT_EQ(colour_of(glyph_lines(*label)[0]), std::to_string(fg));
    row->add_attributes(attr_selected, false);
    std::vector<std::string> const lines = glyph_lines(*label);
    EXPECT_EQ(colour_of(lines[0]), std::to_string(selected_fg));
    EXPECT_EQ(colour_of(lines[1]), std::to_string(selected_match_fg));
}

TEST_F(filter_label_fonts_threads, a_narrow_label_elides_but_keeps_its_matched_characters) {
    std::string const text = "source/components/editor/main_window.cc";
    // Positions 24 to 27 are "/mai", in the middle of the path, where an elision that ignored
    // matches could drop them.
    SP<filter_label_control> label = coloured_label(text, {24, 25, 26, 27});
    double const full = label->frame().x1;
    label->set_frame({0, 0, full / 2, label->frame().y1});
    std::vector<std::string> const lines = glyph_lines(*label);
    EXPECT_LT(lines.size(), text.size());
    int matched = 0;
    for (std::string const& line : lines) matched += colour_of(line) == std::to_string(match_fg);
    // The count works because each matched character is drawn as a run of its own; four merged
    // into one run would count as one.
    EXPECT_EQ(matched, 4);
}

TEST_F(filter_label_fonts_threads, a_text_change_tells_the_parent_once) {
    SP<size_watching_parent> parent(new size_watching_parent);
    // The label gets its first text before it has a parent, so only the changes made below can
    // reach the notices.
    SP<filter_label_control> label = coloured_label("one", {});
    parent->add_child(label.get());
    // Setting the text it already has must not tell the parent, or each refresh would cause a
    // needless layout.
    label->set_text("one");
    EXPECT_TRUE(parent->notices.empty());
    label->set_text("two");
    EXPECT_EQ(parent->notices.size(), 1u);
}

TEST(filter_row_colours, the_blend_step_composites_over_the_blend_colour_only_when_asked) {
    struct blend_case {
        uint32_t colour;
        bool blend;
        uint32_t over;
        uint32_t expected;
    };
    // In the first case alpha 0x80 is 128 of 255, so white over black gives 255 * 128 / 255 = 128,
    // or 0x80, in each channel, under the blend colour's alpha 0xff. A blend colour of zero counts
    // as none and leaves the colour alone. The last case repeats the first with the switch off, so
    // the switch alone makes the difference.
    blend_case const cases[] = {
        {0x80ffffff, true, 0xff000000, 0xff808080},  // half white over black
        {0xff123456, true, 0x80abcdef, 0x80123456},  // opaque keeps its channels, takes the alpha
        {0x00123456, true, 0xffabcdef, 0xffabcdef},  // transparent gives the blend colour
        {0x80ffffff, true, 0, 0x80ffffff},           // no blend colour
        {0x80ffffff, false, 0xff000000, 0x80ffffff},
    };
    for (blend_case const& k : cases) {
        EXPECT_EQ(blend_row_colour({k.colour}, k.blend, {k.over}).rgba, k.expected) << std::hex << k.colour;
    }
}

TEST_F(filter_label_fonts_threads, each_font_kind_takes_only_its_own_face_and_size) {
    filter_font_descriptor proportional(false, false), mono(false, true);
    font_size_t const size{15, font_size_t::px};
    // The sizes are crossed on purpose first: each descriptor must ignore the setter of the other
    // kind and keep the default size, which stands for "not set".
    proportional.set_theme_mono_size(size);
    mono.set_theme_size(size);
    EXPECT_EQ(proportional.size(), font_size_t{});
    EXPECT_EQ(mono.size(), font_size_t{});
    proportional.set_theme_size(size);
    mono.set_theme_mono_size(size);
    EXPECT_EQ(proportional.size(), size);
    EXPECT_EQ(mono.size(), size);
    EXPECT_EQ(proportional.font()->size, 15);
}

TEST_F(filter_label_fonts_threads, theme_sizes_reach_the_descriptor_through_the_dotted_property) {
    // Both labels get the same theme with both sizes in it, and 13 and 9 differ, so a label
    // reading the wrong property shows at once.
    SP<test_theme> theme(new test_theme({{"", 0, "font.size", value::make_double(13)}, {"", 0, "font.mono_size", value::make_double(9)}}));
    SP<filter_label_control> proportional(new filter_label_control(false, false));
    SP<filter_label_control> mono(new filter_label_control(false, true));
    proportional->set_theme(theme.get());
    mono->set_theme(theme.get());
    EXPECT_EQ(proportional->font_size(), 13);
    EXPECT_EQ(mono->font_size(), 9);
}

TEST_F(filter_label_fonts_threads, default_sizes_follow_the_kind_of_label) {
    struct size_case {
        bool large, monospace;
        float size;
    };
    // The sizes differ by kind only for normal labels, 11 against 10; large labels use 14 for
    // both.
    size_case const cases[] = {{false, false, 11}, {true, false, 14}, {false, true, 10}, {true, true, 14}};
    for (size_case const& k : cases) {
        filter_font_descriptor d(k.large, k.monospace);
        ASSERT_NE(d.font(), nullptr);
        EXPECT_EQ(d.font()->size, k.size) << k.large << k.monospace;
    }
}

TEST_F(filter_label_fonts_threads, the_default_monospace_face_takes_no_bold) {
    filter_font_descriptor mono(false, true), proportional(false, false);
    filter_font_descriptor bold_mono(mono), bold_proportional(proportional);
    bold_mono.set_style(1);
    bold_proportional.set_style(1);
    // The font entries are compared by address: getting the very same entry shows that the bold
    // style was ignored in the lookup, not just that the two look alike.
    EXPECT_EQ(bold_mono.font(), mono.font());
    EXPECT_NE(bold_proportional.font(), proportional.font());
}

TEST(filter_font_changes, the_lock_keeps_all_but_relative_sizes_and_font_options_keep_italic) {
    filter_font_descriptor d(false, false);
    // Italic is set before the lock, because the lock would refuse it afterwards, as it does the
    // attempt to clear it below.
    d.set_italic(true);
    d.set_locked(true);
    d.set_face("Serif");
    d.set_size({12, font_size_t::px});
    // The 12 px size is refused, but a size in rem passes the lock, since it only scales the
    // default UI size: 2 rem is twice that default.
    d.set_size({2, font_size_t::rem});
    d.set_italic(false);
    EXPECT_EQ(d.face(), "");
    EXPECT_EQ(d.size(), (font_size_t{2, font_size_t::rem}));
    EXPECT_TRUE(d.italic());
    EXPECT_EQ(d.effective_size(), 2 * default_ui_font_size());
    // Font options pass the lock too. They are merged with the italic bit 2, so option 8 gives
    // style 10, and the result tells whether anything changed: true the first time, false for the
    // same options again.
    EXPECT_TRUE(d.apply_font_options(8));
    EXPECT_EQ(d.style(), 8u | 2u);
    EXPECT_FALSE(d.apply_font_options(8));
}

TEST_F(filter_label_fonts_threads, a_stacked_entry_puts_the_second_label_below_after_the_spacing) {
    // False stacks both labels; true, used further down, shows the first label alone.
    SP<filter_source_entry_container> two(new filter_source_entry_container(false));
    SP<filter_label_control> name = coloured_label("main.cc", {});
    SP<filter_label_control> path = coloured_label("src/editor/main.cc", {});
    two->add_child(name.get());
    two->add_child(path.get());
    vec2 const n = name->size_constraints(0, 0).preferred, p = path->size_constraints(0, 0).preferred;
    vec2 const size = two->size_constraints(0, 0).preferred;
    EXPECT_EQ(size.x, std::max(n.x, p.x));
    // The 2 is the spacing between the labels; it is part of the container's height.
    EXPECT_EQ(size.y, n.y + 2 + p.y);

    // This width is one more than the name needs and less than the path needs, so the name keeps
    // its preferred width while the path is cut to the container's.
    two->set_frame({0, 0, n.x + 1, size.y});
    two->layout();
    EXPECT_EQ(name->frame().x1, n.x);
    EXPECT_EQ(path->frame().y0, n.y + 2);
    EXPECT_EQ(path->frame().x1, n.x + 1);

    SP<filter_source_entry_container> one(new filter_source_entry_container(true));
    SP<filter_label_control> only = coloured_label("main.cc", {});
    SP<filter_label_control> ignored = coloured_label("src/editor/main.cc", {});
    one->add_child(only.get());
    one->add_child(ignored.get());
    // The second child is still added but must not count towards the height.
    EXPECT_EQ(one->size_constraints(0, 0).preferred.y, n.y);
}

}  // namespace
