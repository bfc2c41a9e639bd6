/*
 * Shaped text is drawn through the GL renderer and checked in two ways: by the pixels read back,
 * compared with the software renderer or with a second GL drawing, and by the GL calls made on the
 * way. For the second, watching swaps entries of the GL function table for hooks that log into a
 * glyph_draws and then call the real function. Glyph caches live in the fixture's loader and
 * outlast a single drawing, which some tests rely on and one has to undo. The atlas is also tested
 * directly, without any text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/fx_font.h"
#include "render/glyph_run.h"
#include "render/opengl/gl_glyph_atlas.h"
#include "render/opengl/gl_glyph_batch_set.h"
#include "render/opengl/gl_glyph_cache.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"
#include "tests/render/opengl/gl_scene.h"
#include "tests/support/pinned_fonts.h"

namespace {

using test_support::rgba;

// Glyph runs are released with std::free and not delete, whether they come from shape_text or from
// allocate_glyph_run, so the default deleter of unique_ptr would not match.
struct run_deleter {
    void operator()(glyph_run* run) const { std::free(run); }
};
using owned_run = std::unique_ptr<glyph_run, run_deleter>;

owned_run shape(font_entry* font, std::string const& text) {
    return owned_run(font->shape_text(text.data(), text.data() + text.size()));
}

// Instanced draws and the floats of the last instance upload, seen through
// the GL table.
struct glyph_draws {
    // One element per instanced call, in call order.
    std::vector<int> instance_counts;
    // Replaced by each upload, not appended to, so it describes only the latest one.
    std::vector<float> last_upload;
};
// The hooks have to match plain GL function signatures and cannot carry a context pointer, so
// their state is global. It is valid only while a watching object exists.
glyph_draws* active = nullptr;
decltype(gl_api.glDrawArraysInstanced.get()) real_instanced = nullptr;
decltype(gl_api.glBufferSubData.get()) real_sub_data = nullptr;

void log_instanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    active->instance_counts.push_back(instances);
    real_instanced(mode, first, count, instances);
}

void log_sub_data(GLenum target, GLintptr offset, GLsizeiptr size, void const* data) {
    // Other buffer targets are passed on unlogged. The size arrives in bytes, so 48 bytes become
    // 12 floats.
    if (target == GL_TEXTURE_BUFFER) {
        auto const floats = static_cast<float const*>(data);
        active->last_upload.assign(floats, floats + size / 4);
    }
    real_sub_data(target, offset, size, data);
}

// Installs the hooks for its own lifetime. Only one may exist at a time: a second would save the
// hooks themselves as the real functions, and they would then call themselves without end.
struct watching {
    explicit watching(glyph_draws& draws) {
        // Set before the hooks are bound, because they dereference it on every call they log.
        active = &draws;
        real_instanced = gl_api.glDrawArraysInstanced.get();
        real_sub_data = gl_api.glBufferSubData.get();
        gl_api.glDrawArraysInstanced.bind(reinterpret_cast<void*>(&log_instanced));
        gl_api.glBufferSubData.bind(reinterpret_cast<void*>(&log_sub_data));
    }
    ~watching() {
        gl_api.glDrawArraysInstanced.bind(reinterpret_cast<void*>(real_instanced));
        gl_api.glBufferSubData.bind(reinterpret_cast<void*>(real_sub_data));
        active = nullptr;
    }
};

// Pango and cairo start worker threads of their own while rasterising.
class GlGlyphsThreads : public test_support::gl_scene_test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        gl_scene_test::SetUp();
    }
};

TEST_F(GlGlyphsThreads, TextMatchesTheSoftwareGlyphCache) {
    struct {
        char const* name;
        uint32_t flags;
        double scale;
        uint32_t foreground;
        uint32_t background;
    } const cases[] = {
        {"grey at 1", font_style::gray_antialias, 1, rgba(0, 0, 0, 255), rgba(255, 255, 255, 255)},
        {"grey at 2", font_style::gray_antialias, 2, rgba(0, 0, 0, 255), rgba(255, 255, 255, 255)},
        {"subpixel at 1", 0, 1, rgba(20, 20, 120, 255), rgba(250, 250, 240, 255)},
        {"subpixel at 2, light on dark", 0, 2, rgba(255, 255, 255, 255), rgba(0, 0, 0, 255)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The font is requested at scale 1.0 in every case; the scale under test is applied by the
        // scene, so the glyph cache has to handle it.
        font_entry* font = get_font("DejaVu Sans Mono", c.flags, 15, 1.0);
        owned_run const run = shape(font, "int x = f(y) -> {};");
        // The scene covers 130 by 24 units, so the image grows with the scale: 260 by 48 pixels at
        // 2.
        int const w = int(130 * c.scale), h = int(24 * c.scale);
        auto scene = [&](px_render_context& ctx) {
            ctx.fill_rect(rect_style(c.background), {0, 0, 130, 24});
            ctx.draw_glyphs(font, c.foreground, run.get(), 0, 3, 3);
        };
        std::vector<uint32_t> const software = draw_software(w, h, scene, c.scale);
        std::vector<uint32_t> const gl = draw_gl(w, h, scene, c.scale);
        int worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < gl.size(); ++i) {
            int const d = test_support::channel_difference(gl[i], software[i]);
            // Keeps the position of the worst pixel, so that a failure can report its column and
            // row. Up to 2 per channel is accepted as rounding difference.
            if (d > worst) worst = d, where = i;
        }
        EXPECT_LE(worst, 2) << "at " << where % w << "," << where / w << std::hex << ": GL " << gl[where]
                            << ", software " << software[where];
        uint32_t const background_word = software[0];
        // Two blank images would also agree, so some text must show. The first pixel serves as
        // background because the text starts at 3, 3.
        EXPECT_GT(std::count_if(gl.begin(), gl.end(), [&](uint32_t p) { return p != background_word; }), 100);
    }
}

TEST_F(GlGlyphsThreads, CachesAreKeyedByHundredthsOfTheScaleAndKeepTheirFirst) {
    font_entry* font = get_font("DejaVu Sans", 0, 13, 1.0);
    owned_run const run = shape(font, "ab");
    draw_gl(80, 40, [&](px_render_context& ctx) {
        // The key is the scale times 100 with the fraction cut off: 1.499 gives 149, where
        // rounding would give 150. 1.501 and 1.509 both give 150, so the third drawing reuses the
        // cache of the second, which keeps the scale 1.501.
        for (double scale : {1.499, 1.501, 1.509}) {
            // Without save and restore the scales would multiply from one pass to the next.
            ctx.save(true);
            ctx.scale(scale, scale);
            ctx.draw_glyphs(font, rgba(0, 0, 0, 255), run.get(), 0, 0, 0);
            ctx.restore();
        }
    });
    ASSERT_TRUE(loader->glyph_caches.count({font, 149}));
    ASSERT_TRUE(loader->glyph_caches.count({font, 150}));
    EXPECT_FLOAT_EQ(loader->glyph_caches.at({font, 149})->scale(), 1.499f);
    EXPECT_FLOAT_EQ(loader->glyph_caches.at({font, 150})->scale(), 1.501f);
    EXPECT_EQ(loader->glyph_caches.size(), 2u);
}

TEST_F(GlGlyphsThreads, SmallTextUsesStripsOfTwoToSixRows) {
    font_entry* font = get_font("DejaVu Sans", 0, 17, 1.0);
    ASSERT_GE(font->line_height(), 12) << "the font must be tall enough to reach six rows at half size";
    owned_run const run = shape(font, "H");
    struct {
        double scale;
        float rows;
    } const cases[] = {{0.5, 6}, {0.05, 2}, {0.25, std::floor(0.25f * font->line_height())}};
    // The expected row count is the scaled line height, rounded down and held between 2 and 6. At
    // 0.5 a line height of at least 12 reaches the upper limit, hence the assertion above; at 0.05
    // the lower limit applies.
    for (auto const& c : cases) {
        glyph_draws draws;
        draw_gl(40, 40, [&](px_render_context& ctx) {
            // Created inside the scene, so the hooks cover just this drawing and are gone when the
            // lambda returns.
            watching watch(draws);
            ctx.draw_glyphs(font, rgba(0, 0, 0, 255), run.get(), 0, 0, 0);
        }, c.scale);
        // One glyph uploads 12 floats, and the one at index 7 holds the number of rows.
        ASSERT_EQ(draws.last_upload.size(), 12u) << c.scale;
        EXPECT_EQ(draws.last_upload[7], std::clamp(c.rows, 2.0f, 6.0f)) << c.scale;
    }
}

TEST_F(GlGlyphsThreads, FadedTextBelowScaleOneIsDrawnUnfaded) {
    font_entry* font = get_font("DejaVu Sans", 0, 20, 1.0);
    owned_run const run = shape(font, "Mmm Www");
    auto draw = [&](bool faded) {
        return draw_gl(60, 20, [&](px_render_context& ctx) {
            if (faded) {
                ctx.draw_glyphs_faded(font, rgba(255, 255, 255, 255), run.get(), 0, 0, 0, 0, 20);
            } else {
                ctx.draw_glyphs(font, rgba(255, 255, 255, 255), run.get(), 0, 0, 0);
            }
        }, 0.5);
    };
    std::vector<uint32_t> const plain = draw(false);
    // Makes sure the plain drawing is not empty, since two empty images would compare equal below.
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](uint32_t p) { return p != 0; }), 20);
    EXPECT_EQ(draw(true), plain);
}

TEST_F(GlGlyphsThreads, TheGlyphAfterAFullTextureGoesToASecondCall) {
    font_entry* font = get_font("DejaVu Sans Mono", 0, 10, 1.0);
    owned_run const one = shape(font, "x");
    // The key of this single glyph is copied into all 8193 entries of the long run, so exactly one
    // must have been shaped.
    ASSERT_EQ(one->count, 1u);
    owned_run many(allocate_glyph_run(8193));
    many->count = 8193;
    // The offset cycles from 0 to 39, which keeps the glyphs within the 40 pixel wide image.
    for (uint32_t i = 0; i < 8193; ++i) many->glyphs()[i] = {one->glyphs()[0].key, float(i % 40), 0, i};
    glyph_draws draws;
    draw_gl(40, 20, [&](px_render_context& ctx) {
        watching watch(draws);
        ctx.draw_glyphs(font, rgba(0, 0, 0, 255), many.get(), 0, 0, 0);
    });
    // A call takes at most 8192 glyphs; the one left over gets a call of its own.
    EXPECT_EQ(draws.instance_counts, (std::vector<int>{8192, 1}));
}

TEST_F(GlGlyphsThreads, ColourGlyphsHaveEntriesOfTheirOwnAndCanBeLeftOut) {
    font_entry* font = get_font("DejaVu Sans", font_style::gray_antialias, 20, 1.0);
    owned_run const run = shape(font, "a\U0001F680b");
    for (uint32_t flags : {0u, 1u}) {
        glyph_draws draws;
        draw_gl(120, 40, [&](px_render_context& ctx) {
            watching watch(draws);
            ctx.draw_glyphs(font, rgba(0, 0, 0, 255), run.get(), flags, 2, 2);
        });
        // The letters a and b share the first call and the colour glyph between them follows in a
        // second. With flag 1 that second call disappears and the letters are unaffected.
        EXPECT_EQ(draws.instance_counts, flags ? std::vector<int>{2} : (std::vector<int>{2, 1})) << flags;
    }
}

TEST_F(GlGlyphsThreads, InsideOneSetTheLastFontUsedIsDrawnFirst) {
    font_entry* first = get_font("DejaVu Sans", 0, 14, 1.0);
    font_entry* second = get_font("DejaVu Sans Mono", 0, 14, 1.0);
    owned_run const a = shape(first, "aa");
    owned_run const b = shape(second, "bbb");
    glyph_draws draws;
    draw_gl(80, 40, [&](px_render_context& ctx) {
        watching watch(draws);
        ctx.begin_glyph_batch();
        ctx.draw_glyphs(first, rgba(0, 0, 0, 255), a.get(), 0, 0, 0);
        ctx.draw_glyphs(second, rgba(0, 0, 0, 255), b.get(), 0, 0, 20);
        ctx.draw_glyphs(first, rgba(0, 0, 0, 255), a.get(), 0, 30, 0);
        // Inside a batch the glyphs are only collected; drawing waits for end_glyph_batch.
        EXPECT_TRUE(draws.instance_counts.empty());
        ctx.end_glyph_batch();
    });
    // Both uses of the first font merge into one call of 2 + 2 = 4 glyphs, and the second font's 3
    // come before it. The order is thus the reverse of each font's first appearance; the later
    // return to the first font does not move it.
    EXPECT_EQ(draws.instance_counts, (std::vector<int>{3, 4}));
}

TEST_F(GlGlyphsThreads, PageSideCoversSixteenLinesAsAPowerOfTwo) {
    font_entry* nineteen = nullptr;
    // Searches in half-point steps for a size whose truncated ascent plus descent is 19. Sixteen
    // such lines need 304 pixels, and the next power of two is 512.
    for (float size = 10; size < 30 && !nineteen; size += 0.5f) {
        font_entry* font = get_font("DejaVu Sans", 0, size, 1.0);
        font_metrics const m = font->platform_font()->metrics();
        if (std::trunc(m.ascent + m.descent) == 19) nineteen = font;
    }
    ASSERT_NE(nineteen, nullptr);
    EXPECT_EQ(glyph_atlas_side(nineteen->platform_font()), 512u);
}

TEST_F(GlGlyphsThreads, ShelvesPackLeftToRightThenDownThenOntoANewPage) {
    for (bool storage : {true, false}) {
        gl_glyph_atlas atlas(16, storage);
        std::vector<uint32_t> const pixels(16 * 16, 0xffffffffu);
        // The y values count upwards from the bottom of the 16 pixel page, so the first image, 4
        // high, lies at 16 - 4 = 12. The first shelf ends up 5 high, so the next one hangs from
        // 11: its images lie at 11 - 3 = 8 and 11 - 8 = 3. Only 3 rows then remain, too few for a
        // height of 9, which starts a new page at 16 - 9 = 7.
        struct {
            uint32_t w, h;
            uint32_t x, y;
            size_t pages;
        } const steps[] = {
            {6, 4, 0, 12, 1},   // first shelf, at the top
            {6, 5, 6, 11, 1},   // beside it; the shelf is now 5 high
            {6, 3, 0, 8, 1},    // does not fit across: a new shelf below
            {10, 8, 6, 3, 1},   // fits beside, raising the shelf to 8
            {11, 9, 0, 7, 2},   // neither across nor below: a new page
            {17, 1, 0, 0, 2},   // wider than a page: nowhere
        };
        unsigned first_page = 0;
        for (auto const& s : steps) {
            gl_atlas_place const place = atlas.add(pixels.data(), s.w, s.h);
            if (s.w > 16) {
                // Texture 0 means that no place was found; the position is then not checked.
                EXPECT_EQ(place.texture, 0u);
                continue;
            }
            EXPECT_NE(place.texture, 0u);
            if (!first_page) first_page = place.texture;
            EXPECT_EQ(place.x, s.x) << s.w << "x" << s.h;
            EXPECT_EQ(place.y, s.y) << s.w << "x" << s.h;
            EXPECT_EQ(atlas.page_count(), s.pages);
            EXPECT_EQ(place.texture == first_page, s.pages == 1);
        }
        EXPECT_FALSE(check_gl_error()) << (storage ? "texture storage" : "plain images");
    }
}

TEST_F(GlGlyphsThreads, PagesMadeWithoutTextureStorageDrawTheSame) {
    font_entry* font = get_font("DejaVu Sans", font_style::gray_antialias, 15, 1.0);
    owned_run const run = shape(font, "Fallback");
    auto draw = [&] {
        return draw_gl(80, 24, [&](px_render_context& ctx) { ctx.draw_glyphs(font, rgba(0, 0, 0, 255), run.get(), 0, 2, 2); });
    };
    std::vector<uint32_t> const with_storage = draw();
    // The loader still holds glyphs from the first drawing. Unless they are dropped, the second
    // would reuse the existing pages and never create one without texture storage.
    loader->glyph_caches.clear();
    loader->texture_storage = false;
    EXPECT_EQ(draw(), with_storage);
}

}  // namespace
