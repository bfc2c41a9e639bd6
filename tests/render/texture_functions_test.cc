#include "render/texture_functions.h"

#include <gtest/gtest.h>

#include "render/render_context.h"

namespace {

// Drawing into a texture through its context and reading the pixel back,
// as the themed controls test a point against a drawn control.
TEST(texture_functions, drawing_into_a_texture) {
    texture_loader* previous = process_texture_loader();
    texture_loader loader;
    set_process_texture_loader(&loader);
    uint32_t slot = px_create_texture(4, 3, true);
    EXPECT_EQ(px_texture_size(slot), (int_point{4, 3}));
    EXPECT_TRUE(px_texture_is_loaded(slot));
    auto context = px_create_texture_render_context(slot, 1);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->clip(), (int_rect{{0, 0}, {4, 3}}));
    context->fill_rect(rect_style(0xff00ff00u), {1, 1, 3, 2});
    pixel_buffer p;
    ASSERT_TRUE(context->get_pixel_buffer(&p));
    EXPECT_EQ(p.pixels[1 * p.stride + 1], 0xff00ff00u);
    EXPECT_EQ(p.pixels[0], 0u);
    context.reset();
    px_retain_texture(slot);
    px_release_texture(slot);
    EXPECT_TRUE(px_texture_is_loaded(slot));
    px_release_texture(slot);
    EXPECT_FALSE(px_texture_is_loaded(slot));
    EXPECT_EQ(px_create_texture_render_context(slot, 1), nullptr);
    EXPECT_EQ(px_load_texture("", nullptr, nullptr), no_texture_slot);
    set_process_texture_loader(previous);
}

}  // namespace
