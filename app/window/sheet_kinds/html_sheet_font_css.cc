/*
 * Builds a single CSS rule for a document's font, quoting the family name and converting points to
 * pixels.
 */
#include "app/window/sheet_kinds/html_sheet_font_css.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "render/font_face.h"

namespace {

// Quotes and backslashes escaped, control characters as hexadecimal escapes,
// so that no face name can end the string or the rule.
void append_css_string(std::string const& text, std::string* out) {
    out->push_back('"');
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7f) {
            // The longest escape, as for 0x1f, is a backslash, two digits, a space and the
            // terminator: five bytes. The space ends the escape, so a hex digit following in the
            // name is not read as part of it.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%x ", c);
            out->append(escape);
        } else {
            out->push_back(static_cast<char>(c));
        }
    }
    out->push_back('"');
}

}  // namespace

std::string html_sheet_font_css(substring face, double point_size) {
    // CSS has 96 pixels to 72 points, so 10 points give about 13.33 pixels.
    float const pixels = static_cast<float>(std::clamp(point_size, 2.0, 128.0)) * 1.3333334f;
    std::string css = "html { font-family: ";
    append_css_string(font_family_of(face.str()), &css);
    css += "; font-size: ";
    char size[32];
    auto const written = std::to_chars(size, size + sizeof size, pixels);
    css.append(size, written.ptr);
    css += " }";
    return css;
}
