#pragma once
// The interface renderer's palette taken from the colour-scheme store: the
// scheme's styler is asked for its global colours and released again. A
// scheme that fails to load gives the empty scheme's colours without a
// message: the text views that show it tell the user.

#include "core/default_ui_palette.h"

class ColorSchemeStore;
struct SchemeGlobals;

ui_palette default_ui_palette(settings const& layer, ColorSchemeStore& store);
// The eleven colours of the globals, packed, in palette order.
ui_palette ui_palette_of(SchemeGlobals const& globals);
