#pragma once
// The pieces GL drawing tests share: a GL test context with a window's
// render data over a texture loader, a scene drawn through both the GL and
// the software context, and their comparison away from antialiased edges.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/opengl/gl_binding.h"
#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_render_context.h"
#include "render/opengl/gl_render_data.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"
#include "tests/render/opengl/gl_test_context.h"

namespace test_support {

using scene = std::function<void(px_render_context&)>;

// Packed colour from bytes, red low.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

class gl_scene_test : public testing::Test {
protected:
    void SetUp() override {
        if (!context.error().empty()) GTEST_SKIP() << "no GL: " << context.error();
        while (check_gl_error()) {
        }
        // texture_style takes its whole-image source from the process's loader.
        previous_textures = process_texture_loader();
        set_process_texture_loader(&textures);
        loader = std::make_shared<gl_render_data_loader>(&textures);
        data = std::make_unique<gl_render_data>(loader);
        std::string error;
        ASSERT_TRUE(data->initialize(&error)) << error;
    }
    void TearDown() override {
        data.reset();
        loader.reset();
        set_process_texture_loader(previous_textures);
    }

    // The scene drawn through GL into a fresh target, read back top row first.
    std::vector<uint32_t> draw_gl(int width, int height, scene const& draw, double device_scale = 1) {
        gl_test_target target(width, height);
        {
            gl_render_context c(*data, {0, 0}, {width, height}, 0, width, height, device_scale);
            draw(c);
        }
        EXPECT_FALSE(check_gl_error());
        return target.read();
    }

    std::vector<uint32_t> draw_software(int width, int height, scene const& draw, double device_scale = 1) {
        std::vector<uint32_t> pixels(size_t(width) * height);
        pixel_buffer buffer{pixels.data(), width, height, width};
        skia_render_context c(&textures, buffer, {{0, 0}, {width, height}}, 0, device_scale);
        draw(c);
        return pixels;
    }

    gl_test_context context;
    texture_loader textures;
    texture_loader* previous_textures = nullptr;
    std::shared_ptr<gl_render_data_loader> loader;
    std::unique_ptr<gl_render_data> data;
};

inline int channel_difference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

struct comparison {
    size_t compared = 0;
    size_t different = 0;
    std::string first_difference;
};

// Pixels whose 3 x 3 neighbourhood in `reference` is one colour (so not on an
// antialiased edge) must be within `tolerance` per channel.
inline comparison compare_away_from_edges(std::vector<uint32_t> const& reference, std::vector<uint32_t> const& other,
                                          int width, int height, int tolerance) {
    comparison result;
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            uint32_t const centre = reference[size_t(y) * width + x];
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx) flat = reference[size_t(y + dy) * width + x + dx] == centre;
            if (!flat) continue;
            ++result.compared;
            uint32_t const seen = other[size_t(y) * width + x];
            if (channel_difference(centre, seen) > tolerance) {
                if (result.different++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "at (%d, %d): software %08x, GL %08x", x, y, centre, seen);
                    result.first_difference = text;
                }
            }
        }
    }
    return result;
}

}  // namespace test_support
