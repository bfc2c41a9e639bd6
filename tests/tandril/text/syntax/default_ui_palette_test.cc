#include "tandril/text/syntax/scheme_ui_palette.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/dark_mode.h"
#include "core/settings.h"
#include "tandril/text/syntax/color_scheme_store.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/scheme_test_loader.h"

namespace {

// The eleven colours in palette order.
color* channels_of(SchemeGlobals& g, int i) {
    color* const all[] = {&g.foreground, &g.background, &g.accent,  &g.redish,   &g.orangish, &g.yellowish,
                          &g.greenish,   &g.cyanish,    &g.bluish,  &g.purplish, &g.pinkish};
    return all[i];
}

// Each channel times 255 in single precision, plus a half, truncated;
// outside 0 to 1 (and NaN) clamped. Computed by rounding to single
// precision after each step, which is exact for these operations.
char const* const packing_oracle = R"(
import struct, sys
def f32(x): return struct.unpack('<f', struct.pack('<f', x))[0]
def byte(bits):
    x = struct.unpack('<f', struct.pack('<I', bits))[0]
    if not (x > 0): return 0
    if x >= 1: return 255
    return int(f32(f32(x * 255.0) + 0.5))
for line in sys.stdin:
    r, g, b, a = (byte(int(w, 16)) for w in line.split())
    print(r | g << 8 | b << 16 | a << 24)
)";

TEST(default_ui_palette, packs_the_eleven_globals_in_order) {
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // Edges of the rounding and the clamp, then a spread of values.
    std::vector<float> samples = {0.0f, 1.0f, 0.5f, -0.25f, 1.5f, nan, 0.5f / 255, 1.5f / 255, 254.5f / 255,
                                  std::nextafter(0.5f / 255, 0.0f), std::nextafter(1.0f, 0.0f), 1e-30f, -0.0f};
    for (int i = 0; i < 31; ++i) samples.push_back(static_cast<float>(i * 37 % 101) / 100.0f);

    // One palette per starting sample; the oracle packs them all in one run.
    std::vector<ui_palette> palettes;
    std::ostringstream input;
    for (size_t start = 0; start < samples.size(); start += 4) {
        SchemeGlobals globals;
        for (int i = 0; i < 11; ++i) {
            color* c = channels_of(globals, i);
            float* parts[] = {&c->r, &c->g, &c->b, &c->a};
            for (int k = 0; k < 4; ++k) {
                *parts[k] = samples[(start + i * 4 + k) % samples.size()];
                char hex[16];
                std::snprintf(hex, sizeof hex, "%08x ", std::bit_cast<uint32_t>(*parts[k]));
                input << hex;
            }
            input << '\n';
        }
        palettes.push_back(ui_palette_of(globals));
    }

    std::istringstream expected(test_support::run_python(packing_oracle, input.str()));
    for (size_t p = 0; p < palettes.size(); ++p) {
        for (int i = 0; i < 11; ++i) {
            uint32_t packed = 0;
            ASSERT_TRUE(expected >> packed);
            EXPECT_EQ(palettes[p][i], packed) << "colour " << i << " of palette " << p;
        }
    }
}

TEST(default_ui_palette, scheme_names_and_the_styler_reference) {
    struct name_case {
        char const* scheme;
        bool dark;
        char const* expected;
    };
    name_case const cases[] = {
        {nullptr, false, "Velmora.corvane-color-scheme"},
        {"", false, "Velmora.corvane-color-scheme"},
        {"Mine.corvane-color-scheme", false, "Mine.corvane-color-scheme"},
        {"auto", true, "Night.corvane-color-scheme"},
        {"auto", false, "Velmora.corvane-color-scheme"},
    };
    for (auto const& c : cases) {
        px_dark_mode_query = c.dark ? +[] { return true; } : +[] { return false; };
        settings layer;
        if (c.scheme) layer.set("color_scheme", value(c.scheme));
        layer.set("dark_color_scheme", value("Night.corvane-color-scheme"));
        // Each name is a scheme of its own accent, so the palette shows which was read.
        test_support::scheme_test_loader loader;
        for (char const* name : {"Velmora", "Mine", "Night"}) {
            std::string const file = std::string(name) + ".corvane-color-scheme";
            char const* accent = file == c.expected ? "#ff0000" : "#00ff00";
            loader.files["Packages/Schemes/" + file] = std::string(R"({"globals": {"accent": ")") + accent + R"("}})";
        }
        ColorSchemeStore store(&loader);
        ui_palette const palette = default_ui_palette(layer, store);
        EXPECT_EQ(palette[2], 0xFF0000FFu) << c.expected;
        EXPECT_EQ(palette[1], 0xFFFFFFFFu);
        // The palette keeps no reference to the styler: the store's cache holds the only one.
        SP<Styler> styler = store.get_styler(c.expected);
        EXPECT_EQ(styler->shared()->reference_count(), 2);
    }
    px_dark_mode_query = nullptr;
}

}  // namespace
