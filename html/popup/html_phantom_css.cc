/*
 * Writes the default rules ahead of the scheme's CSS, which comes last so that it wins over
 * equally specific rules before it.
 */
#include "html/popup/html_phantom_css.h"

#include <sstream>

#include "render/font_face.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

std::string html_phantom_css(std::string const& face, float size, std::string const& scheme_css) {
    std::ostringstream out;
    out << "html { font-family: \"" << font_family_of(face) << "\"; font-size: " << size
        << " } body { margin: 0 }" << scheme_css;
    return out.str();
}

std::string html_phantom_css(TextBufferView const& view) {
    auto const [face, size] = view.font_face_and_size();
    // A view without a colour scheme gets the font and margin rules alone.
    std::string const scheme = view.color_scheme ? view.color_scheme->globals().phantom_css : std::string();
    return html_phantom_css(face, size, scheme);
}
