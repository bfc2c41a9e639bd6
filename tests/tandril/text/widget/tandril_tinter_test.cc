// The colour-scheme tint: the background's colour moved towards each tint
// by its alpha, the selection following only when it sits close to the
// tinted background (checked against Python's colorsys), and reverting
// that restores the scheme's colours only into the scheme it tinted.

#include "tandril/text/widget/tandril_tinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "tandril/text/syntax/view_style.h"
#include "tests/support/oracle.h"

namespace {

// Runs the tinter on a style it owns, handed out through target(), so a test can set the scheme's
// colours, call apply or revert and read the same fields back. apply changes the background, the
// gutter's copy of it and possibly the selections, and returns whether it did anything. revert
// undoes that only while the style still looks the way apply left it. Expected colours come from
// apply_tints, which is first checked by itself against literal values.
class style_tinter : public tandril_tinter {
public:
    ViewStyle* target() override { return &style; }
    ViewStyle style{nullptr};
};

// Red in the low byte.
packed_color rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Each channel is widened to 32 bits before its shift, as 255 << 24 would not fit a signed
    // int. rgba(0, 0, 255, 128) gives 0x80FF0000.
    return {uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24};
}

void expect_near(color actual, color expected, char const* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5) << what;
}

TEST(tandril_tinter, tints_move_the_colour_by_their_alpha_and_keep_its_own) {
    color const grey{0.4f, 0.4f, 0.4f, 0.5f};
    // Alpha 128 is slightly more than half, about 0.502. Blue tinted over 0.4 therefore gives 0.4
    // * 0.498 + 0.502, about 0.701, while red and green fall to about 0.199.
    float const half = 128 / 255.0f;
    // Each channel becomes colour * (1 - alpha) + tint * alpha, and the second tint works on the
    // result of the first. The alpha of 0.5 is the colour's own and comes through unchanged in all
    // cases.
    struct {
        char const* what;
        packed_color tint, tint_2;
        color expected;
    } const cases[] = {
        {"no tint", {0}, {0}, grey},
        {"alpha 0", rgba(255, 0, 0, 0), {0}, grey},
        {"alpha 1 replaces the colour", rgba(255, 0, 0, 255), {0}, {1, 0, 0, 0.5f}},
        {"half way", rgba(0, 0, 255, 128), {0}, {0.4f * (1 - half), 0.4f * (1 - half), 0.4f * (1 - half) + half, 0.5f}},
        {"the second after the first", rgba(255, 0, 0, 255), rgba(0, 0, 255, 255), {0, 0, 1, 0.5f}},
        {"the second alone", {0}, rgba(0, 255, 0, 255), {0, 1, 0, 0.5f}},
    };
    for (auto const& c : cases) expect_near(apply_tints(grey, c.tint, c.tint_2), c.expected, c.what);
}

TEST(tandril_tinter, without_a_tint_nothing_changes) {
    style_tinter tinter;
    tinter.style.globals.background = {0.2f, 0.3f, 0.4f, 1};
    EXPECT_FALSE(tinter.apply());
    // An apply that did nothing must not count as applied either, since there would be nothing to
    // revert.
    EXPECT_FALSE(tinter.applied());
    expect_near(tinter.style.globals.background, {0.2f, 0.3f, 0.4f, 1}, "background");
}

TEST(tandril_tinter, a_close_selection_is_tinted_along_and_a_contrasting_one_kept) {
    struct {
        char const* what;
        color selection;
        bool follows;
    } const cases[] = {
        {"a slightly lighter grey", {0.23f, 0.23f, 0.23f, 1}, true},
        {"a strong blue", {0.1f, 0.3f, 0.9f, 1}, false},
        {"a much lighter grey", {0.6f, 0.6f, 0.6f, 1}, false},
    };
    for (auto const& c : cases) {
        style_tinter tinter;
        // The alpha is 26 / 255, about 0.102, which lifts the 0.2 background to about 0.282. The
        // selection at 0.23 is then 0.052 away in lightness, inside the limit of 0.06, and
        // follows; the one at 0.6 is 0.318 away and stays.
        tinter.tint = rgba(255, 255, 255, 26);  // about a tenth of white
        tinter.style.globals.background = {0.2f, 0.2f, 0.2f, 1};
        tinter.style.globals.selection.background = c.selection;
        tinter.style.globals.inactive_selection.background = c.selection;
        EXPECT_TRUE(tinter.apply()) << c.what;
        color const tinted = apply_tints(c.selection, tinter.tint, {0});
        color const expected = c.follows ? tinted : c.selection;
        expect_near(tinter.style.globals.selection.background, expected, c.what);
        expect_near(tinter.style.globals.inactive_selection.background, expected, c.what);
        expect_near(tinter.style.globals.background, apply_tints({0.2f, 0.2f, 0.2f, 1}, tinter.tint, {0}), c.what);
    }
}

// The closeness rule against colorsys: hue (the short way), saturation and
// lightness differences below 0.1, 0.4 and 0.06.
TEST(tandril_tinter, whether_the_selection_follows_agrees_with_colorsys) {
    std::mt19937 random(76);
    std::uniform_real_distribution<float> unit(0, 1);
    std::ostringstream input;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        color const background{unit(random), unit(random), unit(random), 1};
        // Often near the background, so that both answers come up.
        float const spread = i % 2 ? 0.05f : 0.5f;
        // Moves a channel by at most half the spread, 0.025 or 0.25, and clamps it to the valid
        // range.
        auto near = [&](float v) { return std::clamp(v + (unit(random) - 0.5f) * spread, 0.0f, 1.0f); };
        color const selection{near(background.r), near(background.g), near(background.b), 1};
        style_tinter tinter;
        // Black at alpha 1 of 255 shifts a channel by less than 0.004. A selection that follows
        // still changes in any channel above zero, so the plain inequality further down is enough
        // to detect it.
        tinter.tint = rgba(0, 0, 0, 1);  // a tint too faint to move a channel by much
        tinter.style.globals.background = background;
        tinter.style.globals.selection.background = selection;
        tinter.apply();
        // The rule measures against the background after tinting, so this is the colour Python has
        // to be given, not the original one.
        color const tinted_background = tinter.style.globals.background;
        bool const followed = tinter.style.globals.selection.background.r != selection.r ||
                              tinter.style.globals.selection.background.g != selection.g ||
                              tinter.style.globals.selection.background.b != selection.b;
        char line[200];
        // Nine significant digits identify a float uniquely, so Python decides on the same values
        // and cases near a limit do not flip through rounding.
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", selection.r, selection.g, selection.b,
                      tinted_background.r, tinted_background.g, tinted_background.b);
        input << line;
        expected += followed ? "1" : "0";
    }
    // colorsys returns lightness before saturation. Hue is a circle from 0 to 1, hence the smaller
    // of dh and 1 - dh: 0.95 and 0.03 are 0.08 apart, not 0.92.
    std::string const answer = test_support::run_python(R"(
import colorsys, sys
out = ""
for line in sys.stdin:
    v = [float(x) for x in line.split()]
    h1, l1, s1 = colorsys.rgb_to_hls(*v[:3])
    h2, l2, s2 = colorsys.rgb_to_hls(*v[3:])
    dh = abs(h1 - h2)
    dh = min(dh, 1 - dh)
    close = dh < 0.1 and abs(s1 - s2) < 0.4 and abs(l1 - l2) < 0.06
    out += "1" if close else "0"
print(out)
)",
                                                        input.str());
    EXPECT_EQ(answer, expected + "\n");
    // Agreement means little if only one answer ever occurs, so both must be present among the 300
    // cases.
    EXPECT_NE(expected.find('1'), std::string::npos);
    EXPECT_NE(expected.find('0'), std::string::npos);
}

TEST(tandril_tinter, reverting_restores_the_scheme_it_tinted_and_never_another) {
    style_tinter tinter;
    tinter.tint = rgba(255, 0, 0, 128);
    color const white{1, 1, 1, 1};
    tinter.style.color_scheme = "Packages/A/Light.corvane-color-scheme";
    tinter.style.globals.background = white;
    tinter.style.globals.gutter = white;
    ASSERT_TRUE(tinter.apply());
    // A second apply while the tint is on is refused, which keeps the tint from being laid over
    // itself.
    EXPECT_FALSE(tinter.apply()) << "applied once at a time";
    color const tinted = tinter.style.globals.background;
    // The gutter started out equal to the background and has to move with it, or a visible edge
    // would appear between them.
    expect_near(tinter.style.globals.gutter, tinted, "the gutter's copy");
    EXPECT_TRUE(tinter.revert());
    expect_near(tinter.style.globals.background, white, "restored");
    expect_near(tinter.style.globals.gutter, white, "the gutter's copy restored");
    // Re-applying does not compound.
    ASSERT_TRUE(tinter.apply());
    expect_near(tinter.style.globals.background, tinted, "tinted once");

    // A new scheme came in meanwhile: its colours stay.
    color const dark{0.1f, 0.1f, 0.1f, 1};
    tinter.style.color_scheme = "Packages/B/Dark.corvane-color-scheme";
    tinter.style.globals.background = dark;
    // Returns false because the scheme's name no longer matches the one that was tinted. The
    // refusal still ends the applied state, which is why the next apply succeeds.
    EXPECT_FALSE(tinter.revert());
    expect_near(tinter.style.globals.background, dark, "the new scheme kept");
    // The same scheme reloaded with another background: kept too.
    ASSERT_TRUE(tinter.apply());
    tinter.style.globals.background = white;
    // The name matches this time, but the background is no longer the tinted colour apply left
    // there. That alone is enough to refuse, so white is not overwritten with the remembered dark.
    EXPECT_FALSE(tinter.revert());
    expect_near(tinter.style.globals.background, white, "the reloaded scheme kept");
}

}  // namespace
