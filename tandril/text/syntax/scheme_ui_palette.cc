/*
 * Packs scheme globals into the interface palette. The overload taking a store leaves the choice
 * of scheme to the callback version of default_ui_palette and only supplies the lookup by name.
 */
#include "tandril/text/syntax/scheme_ui_palette.h"

#include "tandril/text/syntax/color_scheme_store.h"

ui_palette ui_palette_of(SchemeGlobals const& g) {
    // The palette is filled by position, so this order must follow its members.
    return {g.foreground.to_rgba32(), g.background.to_rgba32(), g.accent.to_rgba32(),
            g.redish.to_rgba32(),     g.orangish.to_rgba32(),   g.yellowish.to_rgba32(),
            g.greenish.to_rgba32(),   g.cyanish.to_rgba32(),    g.bluish.to_rgba32(),
            g.purplish.to_rgba32(),   g.pinkish.to_rgba32()};
}

ui_palette default_ui_palette(settings const& layer, ColorSchemeStore& store) {
    return default_ui_palette(layer, [&store](std::string const& name) -> ui_palette {
        SP<Styler> styler = store.get_styler(name, false);
        return ui_palette_of(styler->globals());
    });
}
