// Kept annotation pixels against the drawing they keep: copied at any
// whole-pixel place and clip they equal drawing again, pixels the drawing
// left alone keep what was below, and a drawing that shows what was below
// is never kept.

#include "tandril/text/control/annotations/annotation_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/render_context.h"
#include "tests/support/toolkit/pixel_surface.h"

namespace {

constexpr int surface_width = 120, surface_height = 50;

// A different opaque colour at every pixel, so that a misplaced copy shows.
void fill_with_pattern(pixel_surface& surface) {
    pixel_buffer pixels;
    ASSERT_TRUE(surface.context()->get_pixel_buffer(&pixels));
    // The largest value, 119 * 2053 + 49 * 97 = 249060, stays below the alpha byte, and no two
    // pixels of this surface share a value.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.pixels[y * pixels.stride + x] = 0xFF000000u | static_cast<uint32_t>(x * 2053 + y * 97);
}

std::vector<uint32_t> pixels_of(pixel_surface const& surface) {
    std::vector<uint32_t> out;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) out.push_back(surface.at(x, y));
    return out;
}

// The clip is set before the translation, so it does not move with the drawing.
struct placement {
    vec2 at;
    rect clip;  // surface coordinates
};

struct drawing_case {
    char const* name;
    void (*draw)(px_render_context*);
    // Whether the drawing's pixels may be kept, which holds() must report after each placement.
    bool kept;
};

// The translucent fill lies wholly inside the opaque one, so the result is the same over any
// background and can be kept.
void opaque_with_blend(px_render_context* c) {
    c->fill_rect(rect_style(0xFF996633u), {0, 0, 40, 12});
    c->fill_rect(rect_style(0x80FFFFFFu), {5, 2, 20, 8});
}
// Columns 0 to 6 are never drawn, so a copy must leave the pattern there untouched.
void with_a_gap(px_render_context* c) {
    c->fill_rect(rect_style(0xFF996633u), {6, 0, 40, 12});
    c->fill_rect(rect_style(0xFF0000FFu), {30, 3, 33, 11});
}
// Rows inked differently, one with two runs, and the first row's columns
// again after rows that differ.
void uneven(px_render_context* c) {
    c->fill_rect(rect_style(0xFF996633u), {6, 0, 40, 4});
    c->fill_rect(rect_style(0xFF336699u), {6, 4, 30, 8});
    // Rows 8 to 10 leave columns 8 to 20 bare between their two runs.
    c->fill_rect(rect_style(0xFF339966u), {0, 8, 8, 11});
    c->fill_rect(rect_style(0xFF663399u), {20, 8, 40, 11});
    c->fill_rect(rect_style(0xFF996633u), {6, 11, 40, 12});
}
// Columns 20 to 40 mix with whatever is below, so pixels taken over one background would be wrong
// over another.
void see_through(px_render_context* c) {
    c->fill_rect(rect_style(0xFF996633u), {0, 0, 20, 12});
    c->fill_rect(rect_style(0x800000FFu), {20, 0, 40, 12});
}

TEST(annotation_pixels, copies_equal_drawing_again_wherever_they_go_and_only_what_was_drawn_is_copied) {
    drawing_case const cases[] = {
        {"opaque with a translucent fill over it", opaque_with_blend, true},
        {"a gap left alone", with_a_gap, true},
        {"inked unevenly from row to row", uneven, true},
        {"a translucent fill over what lies below", see_through, false},
    };
    rect const everything{0, 0, surface_width, surface_height};
    // The placements hang off the top left, run past the bottom right (100 + 40 is more than 120),
    // and cut the drawing by a clip; the last clip leaves just a 5 by 5 corner of it.
    placement const placements[] = {
        {{0, 0}, everything},      {{13, 7}, everything},   {{13, 7}, {20, 9, 31, 15}},
        {{-5, -3}, everything},    {{100, 45}, everything}, {{50, 20}, {0, 0, 55, 25}},
    };
    for (drawing_case const& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all the placements, so the later ones can be copies of what the first
        // one drew.
        annotation_pixels kept;
        annotation_look look;
        look.width = 40;
        look.height = 12;
        int calls = 0;
        // Only calls made through this wrapper are counted; the direct c.draw below is not.
        function<void(px_render_context*, rect)> draw = [&](px_render_context* context, rect) {
            ++calls;
            c.draw(context);
        };
        for (placement const& p : placements) {
            SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y);
            pixel_surface copied(surface_width, surface_height), drawn(surface_width, surface_height);
            fill_with_pattern(copied);
            fill_with_pattern(drawn);
            for (pixel_surface* s : {&copied, &drawn}) {
                px_render_context* const context = s->context();
                context->save(false);
                context->clip_rect(p.clip);
                context->translate(p.at.x, p.at.y);
                // A false return means nothing was put on the surface and the caller must draw for
                // itself, as happens for the see-through case. The other surface is always drawn
                // directly, for comparison.
                if (s == &drawn || !kept.draw(context, look, draw)) c.draw(context);
                context->restore();
            }
            EXPECT_EQ(kept.holds(), c.kept);
            EXPECT_TRUE(pixels_of(copied) == pixels_of(drawn));
        }
        // Drawn once over each of two backgrounds, then only copied.
        EXPECT_EQ(calls, 2);
        // The look is what kept pixels are matched against, so changing one field of it costs
        // another two drawings.
        look.content = 1;
        pixel_surface again(surface_width, surface_height);
        kept.draw(again.context(), look, draw);
        EXPECT_EQ(calls, 4) << "a changed look is drawn again";
    }
}

TEST(annotation_pixels, places_between_device_pixels_are_left_to_the_caller) {
    annotation_pixels kept;
    annotation_look look;
    look.width = 40;
    look.height = 12;
    int calls = 0;
    function<void(px_render_context*, rect)> draw = [&](px_render_context* context, rect) {
        ++calls;
        opaque_with_blend(context);
    };
    // Each place is off the pixel grid in one axis only, so both axes must be checked.
    for (vec2 const at : {vec2{0.5, 0}, vec2{0, 7.25}}) {
        pixel_surface surface(surface_width, surface_height);
        surface.context()->translate(at.x, at.y);
        EXPECT_FALSE(kept.draw(surface.context(), look, draw));
    }
    // A fractional size is refused as well, even at a whole-pixel place.
    look.width = 40.5;
    pixel_surface surface(surface_width, surface_height);
    EXPECT_FALSE(kept.draw(surface.context(), look, draw));
    // The refusal comes before any drawing, so nothing is spent on pixels that could not be used.
    EXPECT_EQ(calls, 0);
}

}  // namespace
