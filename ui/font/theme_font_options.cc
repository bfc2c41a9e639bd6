#include "ui/font/theme_font_options.h"

#include <string>
#include <vector>

#include "core/settings.h"
#include "render/font_options.h"

namespace {

// The theme's words are the render words without these two, which only
// text views take.
constexpr uint32_t text_view_only = 128 | 256;  // no_round, glow

}  // namespace

uint32_t theme_font_options(settings const& layer) {
    value const* setting = layer.get("theme_font_options");
    if (!setting || setting->kind() != vkARRAY) return 0;
    uint32_t flags = 0;
    for (value const& word : setting->as_array()) {
        if (word.kind() != vkSTRING) continue;
        flags |= parse_font_render_option(word.as_string()).bits & ~text_view_only;
    }
    return flags;
}
