/*
 * Turns a plug-in's colour text into a bar colour, with 0 for whatever cannot be read, and puts
 * together the style sheet for annotation HTML from a font, the scheme's CSS and a fixed base
 * rule.
 */
#include "tandril/text/control/annotations/annotation_style.h"

#include <cstdio>
#include <vector>

#include "html/css_color.h"
#include "html/css_value.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/theme/theme_values.h"

namespace {

constexpr char base_css[] = "body {left: 0px; top: 0px; padding: 0px 0px 0px 0px;margin: 0px;}";

// Quotes, backslashes and controls as hex escapes, so that no face can
// end the string or the rule.
void append_css_string(substring text, std::string* out) {
    out->push_back('"');
    for (char const* p = text.begin; p != text.end; ++p) {
        auto const byte = static_cast<unsigned char>(*p);
        if (*p == '"' || *p == '\\' || byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            // A quote becomes \22 and a space. The space ends the escape, so a hex digit that
            // follows in the face is not read as part of it.
            std::snprintf(escaped, sizeof escaped, "\\%x ", byte);
            out->append(escaped);
        } else {
            out->push_back(*p);
        }
    }
    out->push_back('"');
}

// 0xAARRGGBB to red in the low byte.
uint32_t argb_to_rgba(uint32_t argb) {
    // Red and blue change places while alpha and green stay: 0xFF336699 becomes 0xFF996633.
    return (argb & 0xff00ff00u) | (argb >> 16 & 0xffu) | (argb & 0xffu) << 16;
}

}  // namespace

uint32_t annotation_colour(substring text) {
    // Also keeps the read of the first character below from touching empty text.
    if (text.length() < 2) return 0;
    if (*text.begin == '#') {
        uint32_t argb = 0;
        return parse_hex_color(text, &argb) ? argb_to_rgba(argb) : 0;
    }
    std::vector<css_value> values;
    color c;
    if (!parse_one_css_value(text, &values) || !evaluate_css_color(values[0], nullptr, &c, 0)) return 0;
    return c.to_rgba32();
}

std::string annotation_css(substring face, float size, substring scheme_css) {
    std::string out = "html { font-family: ";
    append_css_string(face, &out);
    char number[32];
    std::snprintf(number, sizeof number, "%g", size);
    out += "; font-size: ";
    out += number;
    out += " }";
    out.append(scheme_css.begin, scheme_css.end);
    // Coming last, the base rule wins over a scheme rule for body of equal weight.
    out += base_css;
    return out;
}

std::string annotation_css(TextBufferView const& view) {
    auto const [face, size] = view.font_face_and_size();
    std::string const scheme = view.color_scheme ? view.color_scheme->globals().popup_css : std::string();
    return annotation_css(substring(face), size, substring(scheme));
}
