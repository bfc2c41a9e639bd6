/*
 * Measures a document holding one image of fixed size, so that the expected numbers follow from
 * the style text alone, and checks the size cache, restyling and the insets of a container around
 * such a document. The phantom gets its style from a callback over a string the test owns, so a
 * test edits the string and then calls refresh_style. The controls_made count tells an answer from
 * the cache from a fresh measurement.
 */
#include "html/popup/html_phantom.h"

#include <gtest/gtest.h>

#include <string>

#include "html/popup/html_phantom_container_control.h"
#include "html/popup/html_phantom_css.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

html_stylesheet sheet(std::string css) { return {std::move(css), "", 0}; }

// The callback keeps the pointer and reads the string when it is called, so css must outlive the
// phantom.
SP<html_phantom> image_phantom(std::string* css) {
    return SP<html_phantom>(new html_phantom(
        "<html><body><img style=\"width: 120.4px; height: 31.2px\"></body></html>", html_content_markup,
        [css] { return sheet(*css); }, nullptr));
}

TEST(html_phantom_threads, measuring_rounds_up_and_adds_a_pixel_of_width) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 } html { line-height: 0 }";
    auto phantom = image_phantom(&css);
    // 120.4 rounds up to 121 and gains a pixel, 122; 31.2 rounds up to 32 and gains nothing.
    EXPECT_EQ(phantom->measure(nullptr, 300, 0), (std::pair<double, double>{122, 32}));
}

TEST(html_phantom_threads, the_size_cache_answers_four_widths_and_replaces_them_in_turn) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 } html { line-height: 0 }";
    auto phantom = image_phantom(&css);
    for (double w : {100, 200, 300, 400}) phantom->measure(nullptr, w, 0);
    EXPECT_EQ(phantom->controls_made, 4);
    phantom->measure(nullptr, 100, 0);  // a hit, which does not make 100 the newest
    EXPECT_EQ(phantom->controls_made, 4);
    phantom->measure(nullptr, 500, 0);  // replaces 100, the oldest entry
    EXPECT_EQ(phantom->controls_made, 5);
    phantom->measure(nullptr, 200, 0);
    EXPECT_EQ(phantom->controls_made, 5);
    // 100 went out when 500 came in, so this is a miss that makes a sixth control.
    phantom->measure(nullptr, 100, 0);
    EXPECT_EQ(phantom->controls_made, 6);
}

TEST(html_phantom_threads, an_unchanged_style_answers_false_and_a_new_one_clears_the_cache) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string css = "body { margin: 0 }";
    auto phantom = image_phantom(&css);
    phantom->measure(nullptr, 300, 0);
    EXPECT_FALSE(phantom->refresh_style());
    phantom->measure(nullptr, 300, 0);
    EXPECT_EQ(phantom->controls_made, 1);
    css = "body { margin: 4px }";
    EXPECT_TRUE(phantom->refresh_style());
    // Margins of 4 on both sides make 128.4 x 39.2, which gives 129 + 1 and 40.
    EXPECT_EQ(phantom->measure(nullptr, 300, 0), (std::pair<double, double>{130, 40}));
    EXPECT_EQ(phantom->controls_made, 2);
}

TEST(html_phantom_threads, the_container_insets_its_child) {
    SKIP_WITHOUT_PINNED_FONTS();
    SP<html_phantom_container_control> container(new html_phantom_container_control);
    container->set_insets({3, 4, 5, 6});
    SP<html_control> child(new html_control);
    child->set_stylesheet(sheet("body { margin: 0 } html { line-height: 0 }"));
    child->set_html("<html><body><img style=\"width: 50px; height: 20px\"></body></html>");
    container->add_child(child.get());
    auto const answer = container->size_constraints(300, 0);
    // The insets run left, top, right, bottom: 50 + 3 + 5 and 20 + 4 + 6. The minimum is the
    // insets alone.
    EXPECT_EQ(answer.preferred, (vec2{58, 30}));
    EXPECT_EQ(answer.minimum, (vec2{8, 10}));
    container->set_frame({0, 0, 100, 40});
    container->layout();
    rect const f = child->frame();
    // One more than the left inset of 3; the other three edges are inset by exactly 4, 5 and 6.
    EXPECT_EQ(f.x0, 4);
    EXPECT_EQ(f.y0, 4);
    EXPECT_EQ(f.x1, 95);
    EXPECT_EQ(f.y1, 34);
}

TEST(html_phantom_css, the_view_s_family_and_size_then_the_scheme_s_css) {
    // The trailing "Bold" leaves the family name, the size carries no unit, and the scheme's css
    // follows with no separator.
    EXPECT_EQ(html_phantom_css("DejaVu Sans Mono Bold", 10.5f, ".error { color: red }"),
              "html { font-family: \"DejaVu Sans Mono\"; font-size: 10.5 } body { margin: 0 }.error { color: red }");
    EXPECT_EQ(html_phantom_css("Monospace", 12, ""),
              "html { font-family: \"Monospace\"; font-size: 12 } body { margin: 0 }");
}

}  // namespace
