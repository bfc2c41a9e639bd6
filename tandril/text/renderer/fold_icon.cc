#include "tandril/text/renderer/fold_icon.h"

#include "render/render_context.h"
#include "render/texture_functions.h"
#include "render/texture_loader.h"

fold_icon_size fold_icon_size_for(double font_height) {
    if (font_height < 28) return {17, 7};
    if (font_height < 44) return {24, 10};
    if (font_height < 70) return {36, 15};
    return {48, 20};
}

char const* fold_icon_path_for(double font_height) {
    return font_height < 44 ? "res://Packages/Theme - Default/common/fold.png"
                            : "res://Packages/Theme - Default/common/fold_large.png";
}

uint32_t fold_icon_texture(double font_height) {
    // Main thread only, like every draw. Asked again only while there is
    // no loader to ask.
    static uint32_t slots[2] = {no_texture_slot, no_texture_slot};
    int const which = font_height < 44 ? 0 : 1;
    if (slots[which] == no_texture_slot) slots[which] = px_load_texture(fold_icon_path_for(font_height), nullptr, nullptr);
    uint32_t const slot = slots[which];
    if (slot == no_texture_slot || !px_texture_is_loaded(slot)) return no_texture_slot;
    // An image that could not be read leaves the placeholders without icons.
    texture_loader const* const loader = process_texture_loader();
    return loader && loader->is_missing(slot) ? no_texture_slot : slot;
}
