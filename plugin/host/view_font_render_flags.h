#pragma once
// The rendering flags of a view's "font_options" words, or-ed together, as
// the HTML that plug-ins show over the view draws with them.

#include <cstdint>

class TextBufferView;

uint32_t view_font_render_flags(TextBufferView const& view);
