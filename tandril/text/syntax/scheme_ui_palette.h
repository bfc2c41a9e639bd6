#pragma once
// The interface renderer's palette taken from the colour-scheme store: the
// scheme's styler is asked for its global colours and released again.

#include "core/default_ui_palette.h"

class ColorSchemeStore;

ui_palette default_ui_palette(settings const& layer, ColorSchemeStore& store);
