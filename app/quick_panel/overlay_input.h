#pragma once
// The one-line input of an overlay's list: a plug-in text widget on which
// Up and Down never jump to the ends of the text, so they move the list, in
// the built-in plain text syntax.

#include "core/ref_counted.h"

class TextServices;
class tandril_text_control;

SP<tandril_text_control> make_overlay_input(TextServices& services);
