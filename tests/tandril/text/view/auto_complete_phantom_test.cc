// The mini preview: the rest of the best trigger after what was typed, its
// matched characters moved along, faintly coloured from the style at the
// caret, measured once.

#include "tandril/text/view/auto_complete/auto_complete_phantom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/json_values.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

using namespace view_drawing_testing;

namespace {

// Builds a completion row with just the trigger and the positions of its matched characters,
// counted from the start of the trigger.
completion_row_texts row_with(std::string const& trigger, std::initializer_list<unsigned> matched) {
    completion_row_texts row;
    row.trigger = trigger;
    for (unsigned i : matched) row.matched.set(i);
    return row;
}

// 0.7 of the first byte and 0.3 of the second, rounded, channel by channel.
uint32_t faint(uint32_t foreground, uint32_t background) {
    uint32_t packed = 0;
    // Alpha is blended like the colours, and two opaque values stay opaque: 0.7 * 255 + 0.3 * 255
    // = 255. For the lowest byte of the colours used below, 0x50 over 0x40 gives 56 + 19.2,
    // rounded to 75.
    for (int shift = 0; shift < 32; shift += 8) {
        double const f = (foreground >> shift) & 0xff;
        double const b = (background >> shift) & 0xff;
        packed |= static_cast<uint32_t>(std::lround(0.7 * f + 0.3 * b)) << shift;
    }
    return packed;
}

}  // namespace

TEST(auto_complete_phantom, shows_the_rest_of_the_trigger_after_the_typed_text) {
    struct row {
        char const* typed;
        char const* trigger;
        char const* shown;  // empty: no phantom
    };
    // Only the last word typed counts, so "foo.ba" covers two characters of "bar". Text from a tab
    // on is not shown, and ü counts as one character although it takes two bytes in UTF-8. A
    // trigger that is fully covered gives no phantom at all.
    row const rows[] = {
        {"pri", "print", "nt"},
        {"foo.ba", "bar", "r"},
        {"print", "print", ""},
        {"", "print", "print"},
        {"pri", "print\tannotation", "nt"},
        // A typed word counts as covered even where the trigger lacks it.
        {"x", "über", "ber"},
        {"üb", "über", "er"},
    };
    for (row const& r : rows) {
        // The view's text stays "pri" in each row; what was typed is passed on its own, so the two
        // need not agree.
        drawing_view text("pri");
        SP<auto_complete_phantom> phantom =
            make_preview_phantom(*text.view, 3, u32(r.typed), row_with(r.trigger, {}), {});
        if (!*r.shown) {
            EXPECT_EQ(phantom, nullptr) << r.typed << " " << r.trigger;
            // There is no phantom to look at in these rows, and the checks below would dereference
            // null.
            continue;
        }
        ASSERT_NE(phantom, nullptr) << r.typed << " " << r.trigger;
        EXPECT_EQ(phantom->text(), r.shown) << r.typed << " " << r.trigger;
    }
}

TEST(auto_complete_phantom, the_matched_characters_move_with_the_text) {
    drawing_view text("pri");
    // Three characters are typed, so positions drop by 3: 0, 1 and 2 fall away, 4 becomes 1 and
    // 191 becomes 188. The loop below tests the whole range, so a stray bit would show.
    SP<auto_complete_phantom> phantom =
        make_preview_phantom(*text.view, 3, U"pri", row_with("print", {0, 1, 2, 4, 191}), {});
    ASSERT_NE(phantom, nullptr);
    for (unsigned i = 0; i < match_positions::capacity; ++i)
        EXPECT_EQ(phantom->highlight().test(i), i == 1 || i == 188) << i;
}

TEST(auto_complete_phantom, is_coloured_faintly_from_the_style_at_the_caret) {
    drawing_view text("pri");
    ScopeName const* scope = text.buffer->scope_name_at(3);
    ASSERT_NE(scope, nullptr);
    // The rule is written for the very scope found at the caret, so its foreground and background
    // are the ones the phantom has to blend.
    text.add_scope_rule(scope->text().str().c_str(), 0xff103050, 0xff806040);
    SP<auto_complete_phantom> phantom = make_preview_phantom(*text.view, 3, U"pri", row_with("print", {}), {});
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->text_colour(), faint(0xff103050, 0xff806040));
    // Matched characters get no colour of their own in the preview.
    EXPECT_EQ(phantom->match_colour(), phantom->text_colour());
    EXPECT_EQ(phantom->line_height(), static_cast<float>(text.view->line_height().first));
}

TEST(auto_complete_phantom, takes_the_view_font_and_measures_once) {
    drawing_view text("pri");
    text.view->get_settings()->set("font_size", value::make_int(300));
    // The list holds a number among its names, which must not keep the strings from being read.
    text.view->get_settings()->set("font_options", test_support::json(R"(["gray_antialias", 7, "bold"])"));
    // Declared before the phantom because the callback holds a reference to it and may run as long
    // as the phantom lives.
    int measured = 0;
    SP<auto_complete_phantom> phantom =
        make_preview_phantom(*text.view, 3, U"pri", row_with("print", {}), [&measured](auto_complete_phantom const& p) {
            ++measured;
            return 7.0 * p.text().size();
        });
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->font().face, "Fixed");
    // The size of 300 is capped at 128 and then multiplied by 4/3, about 170.67.
    EXPECT_FLOAT_EQ(phantom->font().size, 128 * 4.0f / 3);
    EXPECT_EQ(phantom->font().flags, 8u);
    // The callback gives 7 for each of the two characters of "nt", so the width is 14. Later calls
    // must return the same width from the first measurement, which leaves the counter at 1.
    for (int i = 0; i < 3; ++i) {
        auto const [width, height] = phantom->measure(nullptr, 100, 0);
        EXPECT_DOUBLE_EQ(width, 14);
        EXPECT_DOUBLE_EQ(height, text.view->line_height().first);
    }
    EXPECT_EQ(measured, 1);
    EXPECT_FALSE(phantom->size_changed());
    EXPECT_EQ(phantom->id, -1);
}
