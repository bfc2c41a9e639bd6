/*
 * Generates the title bar's style sheet from a text and a background colour, then cuts single hex
 * colours out of it by selector and property to compare them.
 */
#include "platform/title_bar_colors.h"

#include <gtest/gtest.h>

namespace {

// Takes the first match after the selector, "#" and six digits. "color: " also ends
// "background-color: ", so a block must set its text colour first.
std::string after(std::string const& css, std::string const& selector_end, std::string const& property) {
    std::size_t const block = css.find(selector_end);
    std::size_t const at = css.find(property, block);
    return css.substr(at + property.size(), 7);
}

TEST(title_bar_css, colours_mix_and_truncate_to_hex_bytes) {
    // Hover is one fifth text and four fifths background, backdrop half of each: 0.5 * 255 = 127.5
    // is cut to 127, 7f. Text red 2 gives hover 0.4, so 66; clamped before mixing it would give
    // 33.
    struct {
        px_color text, background;
        char const *colour, *back, *hover, *backdrop;
    } const cases[] = {
        {{1, 1, 1, 1}, {0, 0, 0, 1}, "#ffffff", "#000000", "#333333", "#7f7f7f"},
        {{0, 0, 0, 1}, {1, 0.5f, 0.25f, 1}, "#000000", "#ff7f3f", "#cc6633", "#7f3f1f"},
        // Mixed as given, clamped when written; alpha is dropped.
        {{2, -1, 0.5f, 0.3f}, {0, 0, 0, 1}, "#ff007f", "#000000", "#660019", "#ff003f"},
    };
    for (auto const& c : cases) {
        std::string const css = title_bar_css(c.text, c.background, "-gtk-icon-shadow");
        EXPECT_EQ(after(css, "menuitem:not(:hover) {", "color: "), c.colour);
        EXPECT_EQ(after(css, "menuitem:not(:hover) {", "background-color: "), c.back);
        EXPECT_EQ(after(css, "menuitem:hover {", "background-color: "), c.hover);
        EXPECT_EQ(after(css, "label:backdrop {", "color: "), c.backdrop);
        EXPECT_NE(css.find("image { -gtk-icon-shadow: none; }"), std::string::npos);
    }
}

}  // namespace
