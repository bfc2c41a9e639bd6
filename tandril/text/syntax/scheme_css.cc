/*
 * Builds the style sheet text for popups, phantoms and sheets from a scheme's globals.
 * scheme_css_variables writes the colours as custom properties on html, and the three default
 * sheets put that block first and then refer to the colours through var(), so their fixed rules
 * follow whatever scheme is given.
 */
#include "tandril/text/syntax/scheme_css.h"

#include "render/color_text.h"

namespace {

std::string hex(color c) {
    char buffer[16];
    return format_hex_color(c, buffer);
}

}  // namespace

std::string scheme_css_variables(SchemeGlobals const& g) {
    std::string css = "html { --background: " + hex(g.background) + "; --foreground: " + hex(g.foreground) +
                      "; --accent: " + hex(g.accent);
    // The rules below spell out names such as --redish themselves, so renaming an entry of
    // palette_names would leave them without a colour.
    for (int i = 0; i < 8; ++i) css += std::string("; --") + palette_names[i] + ": " + hex(*palette_colors(g, i));
    return css + "; } ";
}

std::string default_popup_css(SchemeGlobals const& g) {
    // html.light is more specific than html, so where that class is set the background is mixed
    // with black instead of white.
    return scheme_css_variables(g) +
           "html { background-color: color(var(--background) blend(#fff 95%)); color: var(--foreground); } "
           "html.light { background-color: color(var(--background) blend(#000 95%)); } "
           "a { color: var(--bluish); } "
           ".error, .deleted { color: var(--redish); } "
           ".warning, .modified { color: var(--orangish); } "
           ".success, .inserted { color: var(--greenish); } ";
}

std::string default_phantom_css(SchemeGlobals const& g) {
    // The html background has zero alpha, so what lies behind a phantom shows through. The status
    // classes colour the background here and keep the text in the foreground colour.
    return scheme_css_variables(g) +
           "html { background-color: #00000000; color: var(--foreground); } "
           "a { color: var(--bluish); } "
           ".error, .deleted { background-color: color(var(--redish) blend(var(--background) 30%)); color: "
           "var(--foreground); } "
           ".warning, .modified { background-color: color(var(--orangish) blend(var(--background) 30%)); color: "
           "var(--foreground); } "
           ".success, .inserted { background-color: color(var(--greenish) blend(var(--background) 30%)); color: "
           "var(--foreground); }";
}

std::string default_sheet_css(SchemeGlobals const& g) {
    return scheme_css_variables(g) +
           "html { background-color: color(var(--background)); color: var(--foreground); } "
           "html.light { background-color: color(var(--background)); } "
           "a { color: var(--bluish); } "
           ".error, .deleted { color: var(--redish); } "
           ".warning, .modified { color: var(--orangish); } "
           ".success, .inserted { color: var(--greenish); } ";
}
