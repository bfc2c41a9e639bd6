/*
 * Forwards title bar requests to the native window behind each window object and hands the answers
 * straight back. It keeps no state, so colours and style live in the native window alone.
 */
#include "platform/window/native_title_bar_platform.h"

#include "platform/interfaces/window.h"
#include "platform/title_bar_colors.h"
#include "platform/window_geometry.h"

namespace {

// Field by field, because the drawing and platform colours are separate types.
px_color as_px(color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

px_title_bar_metrics native_title_bar_platform::set_colors(window* w, color background, color foreground) {
    return px_window_set_title_bar_colors(w->native_window(), as_px(background), as_px(foreground));
}

void native_title_bar_platform::set_style(window* w, px_title_bar_style_t style) {
    px_window_set_title_bar_style(w->native_window(), style);
}

bool native_title_bar_platform::is_full_screen(window* w) { return px_window_is_fullscreen(w->native_window()); }

bool native_title_bar_platform::title_bar_hidden(window* w) { return px_window_title_bar_hidden(w->native_window()); }
