/*
 * Turns the words of a view's font_options setting into one set of bits, or 0 when the view has no
 * settings or the value is not an array.
 */
#include "plugin/host/view_font_render_flags.h"

#include "core/settings.h"
#include "render/font_options.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

uint32_t view_font_render_flags(TextBufferView const& view) {
    value const* options = view.get_settings() ? view.get_settings()->get("font_options") : nullptr;
    if (!options || options->kind() != vkARRAY) return 0;
    uint32_t bits = 0;
    // Entries that are not strings are skipped, and a repeated word changes nothing.
    for (value const& word : options->as_array())
        if (word.kind() == vkSTRING) bits |= parse_font_render_option(word.as_string()).bits;
    return bits;
}
