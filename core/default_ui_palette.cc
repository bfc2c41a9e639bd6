#include "core/default_ui_palette.h"

#include <string>

#include "core/settings.h"
#include "tandril/text/syntax/color_scheme_store.h"

namespace {

// The rule of color::to_rgba32, which the core cannot call: it lives in the
// render library, above the core. A render test holds the two together.
uint32_t channel_to_byte(float x) {
    if (!(x > 0)) return 0;
    if (x >= 1) return 255;
    return static_cast<uint32_t>(x * 255.0f + 0.5f);
}

uint32_t pack_rgba32(color c) {
    return channel_to_byte(c.r) | channel_to_byte(c.g) << 8 | channel_to_byte(c.b) << 16 | channel_to_byte(c.a) << 24;
}

}  // namespace

ui_palette default_ui_palette(settings const& layer, ColorSchemeStore& store) {
    std::string name;
    layer.color_scheme_name(&name, "Velmora.corvane-color-scheme");
    SP<Styler> styler = store.get_styler(name);
    StylerGlobals const& g = styler->globals;
    return {pack_rgba32(g.foreground), pack_rgba32(g.background), pack_rgba32(g.accent),
            pack_rgba32(g.redish),     pack_rgba32(g.orangish),   pack_rgba32(g.yellowish),
            pack_rgba32(g.greenish),   pack_rgba32(g.cyanish),    pack_rgba32(g.bluish),
            pack_rgba32(g.purplish),   pack_rgba32(g.pinkish)};
}
