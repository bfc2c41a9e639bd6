#pragma once
// The font of a view's completion popup and preview from the view settings
// "font_face" (else "Monospace"), "font_size" (else 10, kept to 2..128
// points, in pixels) and "font_options" (their rendering flags), coloured
// with the view style's foreground.

#include "tandril/text/control/interfaces/popup_font.h"

class TextBufferView;

popup_font read_popup_font(TextBufferView const& view);
