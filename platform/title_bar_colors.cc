/*
 * Turns a text and a background colour into a style sheet and loads it into one CSS provider for
 * the whole screen. Setting colours skips a repeated pair, then creates the provider on first need
 * or reloads the one in place. Removal takes it off the screen and releases it, after which a new
 * pair of colours makes another. The provider and the last colours are file-level state, so they
 * belong to the process and not to a window.
 */
#include "platform/title_bar_colors.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/dark_theme.h"
#include "platform/gtk_tables.inc"
#include "platform/px_window_record.h"

namespace {

GtkCssProvider* provider = nullptr;
// Before the first call the last colours hold only their zero defaults, which must not count as a
// pair already set.
bool colours_known = false;
px_color last_background, last_text;
int provider_installs = 0;

bool same(px_color a, px_color b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// A component times 255, truncated; out of range clamped.
unsigned byte_of(double component) {
    double const scaled = component * 255;
    return scaled <= 0 ? 0u : scaled >= 255 ? 255u : static_cast<unsigned>(scaled);
}

// "#rrggbb" of a share of one colour and the rest of another, mixed in
// double precision so that whole shares stay whole (0.2 of 255 is 51).
std::string hex_mix(px_color a, double a_share, px_color b, double b_share) {
    // Room for the hash sign, six digits and the terminator; byte_of stops at 255, so no component
    // needs a third digit.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte_of(a.red * a_share + b.red * b_share),
                  byte_of(a.green * a_share + b.green * b_share), byte_of(a.blue * a_share + b.blue * b_share));
    return text;
}

}  // namespace

std::string title_bar_css(px_color text, px_color background, char const* icon_shadow) {
    // Shares of 1 and 0 pass a colour through unmixed. Black text on white gives a hover of
    // #cccccc (0.8 of 255 is 204) and a backdrop of #7f7f7f (127.5 truncated).
    std::string const colour = hex_mix(text, 1, text, 0), back = hex_mix(background, 1, background, 0),
                      hover = hex_mix(background, 0.8, text, 0.2), backdrop = hex_mix(text, 0.5, background, 0.5);
    char css[1024];
    // The arguments fill the placeholders by position: text and background, text and hover
    // background, the shadow property's name, then the backdrop text colour. A rule added or moved
    // needs its argument moved too.
    std::snprintf(css, sizeof css,
                  ".px-window, .px-window > headerbar,\n.px-window > headerbar label,\n"
                  ".px-window > headerbar button:not(:hover),\n.px-window > box > menubar,\n"
                  ".px-window > box > menubar > menuitem:not(:hover) {\n  color: %s;\n  background-color: %s;\n"
                  "  text-shadow: none;\n  background-image: none;\n}\n"
                  ".px-window > box > menubar > menuitem:hover {\n  color: %s;\n  background-color: %s;\n"
                  "  text-shadow: none;\n  background-image: none;\n}\n"
                  ".px-window > headerbar,\n.px-window > box > menubar {\n  border-bottom: none;\n"
                  "  box-shadow: none;\n}\n"
                  ".px-window > headerbar button:not(:hover) image { %s: none; }\n"
                  ".px-window > box > menubar label:backdrop,\n.px-window > headerbar label:backdrop {\n"
                  "  color: %s;\n  text-shadow: none;\n}\n",
                  colour.c_str(), back.c_str(), colour.c_str(), hover.c_str(), icon_shadow, backdrop.c_str());
    return css;
}

px_title_bar_metrics px_window_set_title_bar_colors(px_window_t* window, px_color background, px_color text) {
    if (!window || !window->header_bar) return {};
    // One provider serves all windows, so a second window asking for the current colours needs no
    // work either.
    if (colours_known && same(background, last_background) && same(text, last_text)) return {};
    colours_known = true;
    last_background = background;
    last_text = text;
    // The pair is already remembered at this point, so repeating a colour without alpha returns
    // early instead of removing again.
    if (background.alpha <= 0 || text.alpha <= 0) {
        px_remove_title_bar_colors();
        return {};
    }
    bool const made = provider == nullptr;
    if (made) provider = gtk_api.gtk_css_provider_new();
    // gtk_check_version returns null when the running GTK is at least the given version and a
    // message otherwise, so a non-null result means an older GTK and the name without prefix.
    char const* icon_shadow = gtk_api.gtk_check_version(3, 19, 3) ? "icon-shadow" : "-gtk-icon-shadow";
    std::string const css = title_bar_css(text, background, icon_shadow);
    gtk_api.gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()), nullptr);
    // Loading new data into a provider that is already on the screen restyles the windows, so only
    // a new provider is added.
    if (made) {
        gtk_api.gtk_style_context_add_provider_for_screen(gdk_api.gdk_screen_get_default(),
                                                          reinterpret_cast<GtkStyleProvider*>(provider), 800);
        ++provider_installs;
    }
    return {};
}

void px_window_set_title_bar_style(px_window_t* window, px_title_bar_style_t style) {
    px_set_prefer_dark_theme(window, style == px_title_bar_dark);
}

int px_title_bar_provider_installs() { return provider_installs; }

void px_remove_title_bar_colors() {
    if (!provider) return;
    gtk_api.gtk_style_context_remove_provider_for_screen(gdk_api.gdk_screen_get_default(),
                                                         reinterpret_cast<GtkStyleProvider*>(provider));
    // Gives up the reference from gtk_css_provider_new, after the screen has dropped its own. The
    // null then makes a second removal do nothing and lets the next colours create a provider.
    g_object_unref(provider);
    provider = nullptr;
}
