/*
 * Measures text in CSS px through a counted platform font, remembering the width of each piece.
 */
#include "html/px_font_face.h"

#include <cmath>

#include "render/font_entry.h"

namespace minihtml {

px_font_face::px_font_face(font_entry* font, double scale) : font(font), scale(scale > 0 ? scale : 1) {
    float a = 0, d = 0;
    if (font) font->get_metrics(&a, &d);
    // An ascent of 14.2 at scale 2 is rounded up to 15 device pixels, then becomes 7.5. Without a
    // font both metrics are 0.
    ascent_ = float(std::ceil(a) / this->scale);
    descent_ = float(std::ceil(d) / this->scale);
}

px_font_face::~px_font_face() {
    if (font) font->release();
}

double px_font_face::text_width(char const* begin, char const* end) {
    if (!font || begin == end) return 0;
    std::string_view const piece(begin, size_t(end - begin));
    if (auto found = widths.find(piece); found != widths.end()) return found->second;
    // Emptying before the insert keeps the table within its limit.
    if (widths.size() >= most_widths) widths.clear();
    double const width = font->text_width(begin, end) / scale;
    widths.emplace(piece, width);
    return width;
}

}  // namespace minihtml
