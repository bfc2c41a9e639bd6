// Colour texts of schemes: what evaluates, what is logged with its place,
// compositing, the foreground adjusters and gradient tables.

#include "tandril/text/syntax/color_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tandril/text/syntax/color_adjust.h"
#include "tandril/text/syntax/gradient_table.h"
#include "tests/support/log_lines.h"
#include "tests/support/on_project_thread.h"
#include "tests/tandril/text/syntax/scheme_test_loader.h"

namespace {

ColorValue text_at(std::string text, int line, int column) {
    ColorValue v;
    v.text = std::move(text);
    v.source = "Packages/A/A.corvane-color-scheme";
    v.line = static_cast<int16_t>(line);
    v.column = static_cast<int16_t>(column);
    return v;
}

TEST(color_value, failures_are_logged_with_their_place) {
    test_support::prepare_scheme_loading();
    struct log_case {
        char const* text;
        int line;
        uint32_t expected;
        char const* logged;  // null: nothing
    };
    // Getting no_color isn't a failure in itself: the empty text and the fully transparent colour
    // give it without a log line. The result and the log are therefore checked apart.
    log_case const cases[] = {
        {"", 2, no_color, nullptr},
        {"#12345", 2, no_color, "Unable to parse color value #12345 at Packages/A/A.corvane-color-scheme:3:17"},
        {"var(--nowhere)", 2, no_color,
         "Unable to parse color value var(--nowhere) at Packages/A/A.corvane-color-scheme:3:17"},
        {"red blue", -1, no_color, "Unable to parse color value red blue at Packages/A/A.corvane-color-scheme:unknown"},
        {"rgba(255, 0, 255, 0)", 2, no_color, nullptr},
        {"#f00", 2, 0xff0000ffu, nullptr},
        {"#ggg", 2, no_color, "Unable to parse color value #ggg at Packages/A/A.corvane-color-scheme:3:17"},
        {"hsl(240, 100%, 50%)", 2, 0xffff0000u, nullptr},
    };
    for (auto const& c : cases) {
        // Made anew for each row, so a line from an earlier row can't be counted.
        test_support::log_lines log;
        EXPECT_EQ(text_at(c.text, c.line, 16).to_rgba32(nullptr), c.expected) << c.text;
        auto const lines = log.containing("Unable to parse");
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u) << c.text;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << c.text;
        }
    }
}

TEST(color_value, parse_into_and_over) {
    test_support::prepare_scheme_loading();
    color target{0.25f, 0.25f, 0.25f, 1};
    EXPECT_FALSE(text_at("nonsense", 0, 0).parse_into(nullptr, &target));
    // A text that fails leaves the target as it was.
    EXPECT_EQ(target.r, 0.25f);
    EXPECT_TRUE(text_at("#ff000080", 0, 0).parse_into(nullptr, &target));
    EXPECT_EQ(target.to_rgba32(), 0x800000ffu);

    color const white{1, 1, 1, 1};
    // Alpha 0x80 is 128/255, about 0.502, so over white the red stays 1 while green and blue come
    // to 1 - 0.502 = 0.498. The result is opaque.
    EXPECT_TRUE(text_at("#ff000080", 0, 0).parse_over(nullptr, &target, white));
    EXPECT_EQ(target.r, 1.0f);
    EXPECT_NEAR(target.g, 0.498f, 0.5f / 255);
    EXPECT_NEAR(target.b, 0.498f, 0.5f / 255);
    EXPECT_EQ(target.a, 1.0f);
    // Unlike parse_into(), a failure here still writes: it returns false, and the target becomes
    // the backdrop, opaque green.
    EXPECT_FALSE(text_at("", 0, 0).parse_over(nullptr, &target, color{0, 1, 0, 1}));
    EXPECT_EQ(target.to_rgba32(), 0xff00ff00u);
    EXPECT_EQ(evaluate_color_text(nullptr, "nonsense").to_rgba32(), 0u);
}

TEST(color_value, adjuster_texts) {
    test_support::prepare_scheme_loading();
    struct adjust_case {
        char const* text;
        AdjustOp saturation_op;
        float saturation;
        AdjustOp lightness_op;
        float lightness;
    };
    // A sign followed by a space is an operator, while one joined to the number belongs to it: "+
    // 10%" adds 0.1 but "+10%" sets 0.1. Values are held between 0 and 1, so "* 150%" multiplies
    // by 1 and "-5%" sets 0. Of two adjusters of the same kind the last wins, and malformed or
    // unknown ones are passed over.
    adjust_case const cases[] = {
        {"l(+ 10%) s(* 50%)", adjust_multiply, 0.5f, adjust_add, 0.1f},
        {"l(25%)", adjust_none, 0, adjust_set, 0.25f},
        {"l(* 150%)", adjust_none, 0, adjust_multiply, 1},
        {"lightness(- 20%) saturation(-5%)", adjust_set, 0, adjust_subtract, 0.2f},
        {"l(10%) l(20%)", adjust_none, 0, adjust_set, 0.2f},
        {"l(10) s(x 5%) l(1%, 2%) s() l(+ 5% 6%) b(10%)", adjust_none, 0, adjust_none, 0},
        {"l(+10%) s(+ 5%)", adjust_add, 0.05f, adjust_set, 0.1f},
        {"", adjust_none, 0, adjust_none, 0},
    };
    for (auto const& c : cases) {
        foreground_adjusters const a = parse_foreground_adjust(c.text);
        EXPECT_EQ(a.saturation_op, c.saturation_op) << c.text;
        EXPECT_EQ(a.lightness_op, c.lightness_op) << c.text;
        // A value means something only beside an operation; adjust_none counts as false here and
        // skips the comparison.
        if (c.saturation_op) {
            EXPECT_FLOAT_EQ(a.saturation_value, c.saturation) << c.text;
        }
        if (c.lightness_op) {
            EXPECT_FLOAT_EQ(a.lightness_value, c.lightness) << c.text;
        }
    }
    // Red at lightness 0.5 raised by 0.1 is (1, 0.2, 0.2), quantised.
    color const lighter = adjust_lightness(adjust_add, 0.1f, color{1, 0, 0, 1});
    EXPECT_EQ(lighter.to_rgba32(), 0xff3333ffu);
    // Without saturation red keeps its lightness of 0.5, and 127.5 rounds up to 0x80 in all three
    // channels.
    EXPECT_EQ(adjust_saturation(adjust_set, 0, color{1, 0, 0, 1}).to_rgba32(), 0xff808080u);
}

// Colour texts nested deeper than the CSS reader goes (a colour scheme, a
// theme or a plug-in's popup style can hold any text) fail with the usual
// line on a thread of the editor's own, instead of overflowing its stack;
// an adjuster text that deep is ignored whole.
TEST(color_value_threads, deep_nesting_is_refused_on_a_project_thread) {
    test_support::prepare_scheme_loading();
    for (size_t depth : {7000u, 100000u}) {
        std::string text;
        for (size_t i = 0; i < depth; ++i) text += "color(";
        text += "red";
        for (size_t i = 0; i < depth; ++i) text += ")";
        test_support::log_lines log;
        uint32_t packed = 0;
        // Starts as a set colour, so the check below passes only if the failed evaluation really
        // returned an unset one.
        color evaluated{1, 1, 1, 1};
        foreground_adjusters adjusters;
        ASSERT_TRUE(test_support::run_on_project_thread([&] {
            packed = text_at(text, 2, 16).to_rgba32(nullptr);
            evaluated = evaluate_color_text(nullptr, text);
            // The lightness part is valid by itself, yet adjust_none is expected for it: the
            // nesting in the second part discards the whole text.
            adjusters = parse_foreground_adjust(substring("l(+ 10%) s(" + text + ")"));
        }));
        EXPECT_EQ(packed, no_color) << depth;
        EXPECT_FALSE(is_set(evaluated)) << depth;
        EXPECT_EQ(adjusters.lightness_op, adjust_none) << depth;
        auto const lines = log.containing("Unable to parse color value color(color(");
        // One line each from to_rgba32() and evaluate_color_text(), in that order. Only the first
        // is checked for a place, which text_at() supplied.
        ASSERT_EQ(lines.size(), 2u) << depth;
        EXPECT_NE(lines[0].find("at Packages/A/A.corvane-color-scheme:3:17"), std::string::npos) << depth;
    }
}

TEST(color_value, gradient_tables) {
    test_support::prepare_scheme_loading();
    SP<GradientTable> two = build_gradient_table({text_at("black", 0, 0), text_at("white", 0, 0)}, nullptr);
    EXPECT_EQ(two->entries[0], 0xff000000u);
    // From black to white entry i is simply grey level i, so entry 128 is 0x80.
    EXPECT_EQ(two->entries[128], 0xff808080u);
    EXPECT_EQ(two->entries[255], 0xffffffffu);
    // Float rounding leaves the last entries of some lengths past every
    // segment's end; the last segment takes them.
    for (int n : {3, 42, 48, 56, 97}) {
        std::vector<ColorValue> stops;
        // Green and blue take turns, so the last stop is green for 3 stops and blue for 42.
        for (int i = 0; i < n; ++i) stops.push_back(text_at(i % 2 ? "#0000ff" : "#00ff00", 0, 0));
        SP<GradientTable> table = build_gradient_table(stops, nullptr);
        EXPECT_EQ(table->entries[255], stops.back().to_rgba32(nullptr)) << n;
        // Both stops are opaque, so no blend of them packs to zero; a zero would be an entry that
        // no segment filled.
        for (int i = 0; i < 256; ++i) ASSERT_NE(table->entries[i], 0u) << n << " stops, entry " << i;
    }
    // Setting the lightness to 0.25 gives 0.25 * 255 = 63.75, rounded to 0x40, whatever the entry
    // was, so black and white end up the same grey. The result is a new table, and the source
    // keeps its white last entry.
    SP<GradientTable> darker = adjust_gradient_table(*two, false, adjust_set, 0.25f);
    EXPECT_EQ(darker->entries[0], 0xff404040u);
    EXPECT_EQ(darker->entries[255], 0xff404040u);
    EXPECT_EQ(two->entries[255], 0xffffffffu);
}

}  // namespace
