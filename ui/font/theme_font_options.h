#pragma once
// The rendering flags that the setting "theme_font_options" asks of the
// interface's fonts: its words (ASCII case ignored) mapped to font style
// flags, unknown words adding nothing.

#include <cstdint>

class settings;

// 0 when the setting is missing or not a list of words.
uint32_t theme_font_options(settings const& layer);
