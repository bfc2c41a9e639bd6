#pragma once
// Title-bar colours of windows with a header bar: one CSS provider on the
// default screen colours every header bar and menu bar. Main thread.

#include <string>

#include "platform/interfaces/title_bar.h"

struct px_window_t;

struct px_color {
    float red = 0, green = 0, blue = 0, alpha = 0;  // 0 to 1
};

// The style sheet for the text and background colours; `icon_shadow` is the
// name of GTK's icon shadow property.
std::string title_bar_css(px_color text, px_color background, char const* icon_shadow);

// Nothing when both colours are the last ones set or the window has no
// header bar; a colour with no alpha removes the provider. The desktop
// draws the title bar here, so the metrics are 0.
px_title_bar_metrics px_window_set_title_bar_colors(px_window_t* window, px_color background, px_color text);
// Dark asks GTK for its dark variant, the others for the normal one.
void px_window_set_title_bar_style(px_window_t* window, px_title_bar_style_t style);
// The desktop's title bar is never hidden here.
inline bool px_window_title_bar_hidden(px_window_t*) { return false; }
// How often the provider was added to the screen, for tests.
int px_title_bar_provider_installs();
// The loop's end removes the provider.
void px_remove_title_bar_colors();
