// The palette holds every global colour of the scheme, in order, packed as
// color::to_rgba32 packs it, over colours of every kind.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "render/color.h"
#include "tandril/text/syntax/scheme_globals.h"
#include "tandril/text/syntax/scheme_ui_palette.h"

namespace {

// Fills a SchemeGlobals with random channels for 2000 rounds and requires palette entry i to equal
// to_rgba32 of the i-th colour in all; the fixed seed makes a failure repeatable, and its message
// names the colour and round.
TEST(ui_palette_packing, agrees_with_to_rgba32) {
    std::mt19937 rng(129);
    auto channel = [&]() -> float {
        switch (rng() % 8) {
        case 0: return static_cast<float>(rng() % 256) / 255.0f;
        // Halfway points such as 127.5 / 255 are where rounding has to choose between bytes 127
        // and 128. The next case steps one float toward zero from such a point, so a packing that
        // rounds differently shows up.
        case 1: return (static_cast<float>(rng() % 256) + 0.5f) / 255.0f;
        case 2: return std::nextafter((static_cast<float>(rng() % 256) + 0.5f) / 255.0f, 0.0f);
        case 3: return std::bit_cast<float>(static_cast<uint32_t>(rng()));  // anything, NaN and infinities too
        default: return static_cast<float>(rng()) / static_cast<float>(std::mt19937::max()) * 1.2f - 0.1f;
        }
    };
    for (int n = 0; n < 2000; ++n) {
        SchemeGlobals g;
        color* const all[] = {&g.foreground, &g.background, &g.accent,  &g.redish,   &g.orangish, &g.yellowish,
                              &g.greenish,   &g.cyanish,    &g.bluish,  &g.purplish, &g.pinkish};
        for (color* c : all) *c = {channel(), channel(), channel(), channel()};
        ui_palette const palette = ui_palette_of(g);
        for (int i = 0; i < 11; ++i) ASSERT_EQ(palette[i], all[i]->to_rgba32()) << "colour " << i << " round " << n;
    }
}

}  // namespace
