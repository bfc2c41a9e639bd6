#include "core/default_ui_palette.h"

#include "core/settings.h"

ui_palette default_ui_palette(settings const& layer, scheme_colors_reader colors_of) {
    std::string name;
    layer.color_scheme_name(&name, "Velmora.corvane-color-scheme");
    return colors_of(name);
}
