// The shipped theme's light and dark variants over schemes of their kind:
// both load without a message, the dark one on top of the light one, and
// each sets its panels apart from the background in the direction its
// scheme leaves room for (darker on light schemes, lighter on dark ones).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "render/color_contrast.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/theme/held_texture_reads.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/control/themed_container_control.h"

namespace {

std::string package_file(std::string const& path) {
    std::ifstream in(test_support::source_dir() + "/packages/" + path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Red in the low byte.
float luminance(uint32_t rgba) {
    return relative_luminance((rgba & 0xff) / 255.0f, (rgba >> 8 & 0xff) / 255.0f, (rgba >> 16 & 0xff) / 255.0f);
}

palette scheme(uint32_t background, uint32_t foreground) {
    palette p;
    for (int i = 0; i < palette::count; ++i) p.colors[i].rgba = 0xff808080u;
    p.colors[palette::background].rgba = background;
    p.colors[palette::foreground].rgba = foreground;
    return p;
}

struct variant {
    char const* theme;
    uint32_t background, foreground;
    bool panel_lighter;
};

struct shipped_theme_variants_threads : ::testing::TestWithParam<variant> {};

TEST_P(shipped_theme_variants_threads, load_cleanly_and_set_panels_apart_the_way_the_scheme_allows) {
    variant const& v = GetParam();
    held_texture_reads reads{test_support::source_dir() + "/packages"};
    theme_files files;
    for (char const* name : {"Default.corvane-theme", "Default Dark.corvane-theme"})
        files.add(std::string("Packages/Default/") + name, package_file(std::string("Default/") + name));
    SP<loaded_theme> t = new loaded_theme(&files.packages);
    t->set_palette(scheme(v.background, v.foreground));
    load_theme(t.get(), v.theme, "", "", new settings, nullptr, nullptr);
    reads.finish_all();
    ASSERT_TRUE(t->is_ready());
    EXPECT_EQ(files.errors(), std::vector<std::string>());
    EXPECT_EQ(t->paths().back(), std::string("Packages/Default/") + v.theme);

    SP<themed_container_control> panel = new themed_container_control;
    panel->set_frame({0, 0, 40, 20});
    panel->set_theme(t.get());
    panel->layout_if_needed();
    uint32_t const tint = panel->layer(0).tint().rgba;
    float const lifted = luminance(tint) - luminance(v.background);
    if (v.panel_lighter) EXPECT_GT(lifted, 0.002f) << std::hex << tint;
    else EXPECT_LT(lifted, -0.002f) << std::hex << tint;
}

INSTANTIATE_TEST_SUITE_P(shipped, shipped_theme_variants_threads,
                         ::testing::Values(variant{"Default.corvane-theme", 0xfff7f7f7, 0xff202020, false},
                                           variant{"Default Dark.corvane-theme", 0xff24201c, 0xffe8e8e8, true}));

}  // namespace
