/*
 * Reads the popup's font from the view's settings, starting from defaults that stand when a
 * setting is missing. A face that is not a string also gives the default, and options count only
 * as an array, whose non-string items are skipped.
 */
#include "tandril/text/view/auto_complete/read_popup_font.h"

#include <algorithm>

#include "core/points_to_pixels.h"
#include "render/font_options.h"
#include "tandril/text/control/interfaces/default_text_font.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

popup_font read_popup_font(TextBufferView const& view) {
    settings const& values = *view.get_settings();
    popup_font font;
    value const* face = values.get("font_face");
    font.face = face && face->kind() == vkSTRING ? face->as_string() : default_text_font_face;
    double points = default_text_font_size;
    if (value const* size = values.get("font_size")) size->copy_to(&points);
    // Clamping happens in points, before the conversion: a setting of 500 is converted as 128.
    font.size = points_to_pixels(static_cast<float>(std::clamp(points, 2.0, 128.0)));
    if (value const* options = values.get("font_options"); options && options->kind() == vkARRAY) {
        for (value const& word : options->as_array())
            if (word.kind() == vkSTRING) font.flags |= parse_font_render_option(word.as_string()).bits;
    }
    font.colour = view.style.globals.foreground.to_rgba32();
    return font;
}
