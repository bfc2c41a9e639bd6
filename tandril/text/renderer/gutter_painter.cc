/*
 * Works out the gutter's widths and paints a line's number, icon and diff marks. The constructor
 * turns the style and gutter state into pixel positions once, and the draw calls reuse them, so a
 * painter does not follow later changes to those settings. It keeps references to the gutter and
 * the icon list, and both must outlive it.
 */
#include "tandril/text/renderer/gutter_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "render/px_canvas.h"
#include "render/render_context.h"
#include "render/texture_loader.h"
#include "render/ui_scale.h"
#include "render/unicode_font.h"
#include "tandril/text/syntax/view_style.h"

namespace {

int decimal_digits(int64_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

}  // namespace

double gutter_text_width(bool line_numbers, int64_t line_count, double zero_width, double mini_diff_margin) {
    double const diff = to_device_pixels(mini_diff_margin);
    if (!line_numbers) return to_device_pixels(14) + diff;
    // Two digits at least, so going from 9 to 10 lines does not shift the text. With 1234 lines, a
    // zero 8 wide and unscaled pixels, the column is 3 + ceil(14 + 32) = 49 plus the diff margin.
    double const digits = std::max(decimal_digits(line_count), 2);
    return to_device_pixels(3) + std::ceil(to_device_pixels(14) + zero_width * digits) + diff;
}

gutter_painter::gutter_painter(default_gutter_renderer const& gutter, std::vector<gutter_icon> const& icons)
    : gutter(gutter), icons(icons) {
    ViewStyle const& style = *gutter.style;
    show_numbers = style.line_numbers;
    show_diff = style.mini_diff == MiniDiffMode::show ||
                (style.mini_diff == MiniDiffMode::automatic && gutter.reference_document_set);
    number_right = gutter.line_number_column_width;
    // Automatic mode reserves the margin even without a reference document, so the gutter keeps
    // its width when one is set. Only hide gives the room up.
    diff_margin =
        style.mini_diff == MiniDiffMode::hide ? 0 : to_device_pixels(std::max(style.globals.line_diff_width, 4));
    double const fold_column = to_device_pixels(style.fold_buttons ? 13 : 1);
    width_ = number_right + fold_column + diff_margin - 1;
    margin_ = to_device_pixels(1) + style.margin;
    bar_width = static_cast<int>(to_device_pixels(style.globals.line_diff_width));
}

int64_t gutter_painter::state_of(int64_t line) const {
    int64_t const i = line - gutter.first_diff_row;
    if (i < 0 || i >= static_cast<int64_t>(gutter.diff_markers.size())) return -1;
    return gutter.diff_markers[static_cast<size_t>(i)];
}

void gutter_painter::draw_image(Canvas& canvas, uint32_t texture, uint32_t tint, rect const& r) {
    auto* target = dynamic_cast<px_canvas*>(&canvas);
    if (!target || texture == no_texture_slot) return;
    // A missing image draws nothing, not the loader's stripes.
    texture_loader const* const loader = process_texture_loader();
    if (loader && loader->is_missing(texture)) return;
    target->render_context()->fill_rect(texture_style(tint, static_cast<int>(texture), 0), r);
}

void gutter_painter::draw_line(Canvas& canvas, line_entry const& line, bool caret_row, bool marked_row) {
    ViewStyle const& style = *gutter.style;
    UnicodeFont* const font = gutter.font;
    if (show_numbers && font) {
        int64_t const base = gutter.current_row;
        int64_t const n = line.line == base ? line.line + 1 : std::llabs(line.line - base);
        std::u32string text;
        for (char c : std::to_string(n)) text.push_back(static_cast<char32_t>(c));
        double const w = font->is_monospace() ? text.size() * font->cached_char_width(U'0')
                                              : font->width(text.data(), text.data() + text.size(), 0, 0);
        bool const highlight = style.highlight_line_number && (caret_row || marked_row);
        color const colour =
            highlight ? style.globals.gutter_foreground_highlight : style.globals.gutter_foreground;
        double const x = number_right - to_device_pixels(3) - w;
        font->draw(canvas, text.data(), text.data() + text.size(), colour, false, color(), false,
                   static_cast<float>(x), static_cast<float>(line.glyph_top), 0, 0);
    }
    // The binary search needs icons sorted by line_start. Of several icons on one line only the
    // first is drawn.
    auto icon = std::lower_bound(icons.begin(), icons.end(), line.start,
                                 [](gutter_icon const& i, int64_t p) { return i.line_start < p; });
    if (icon != icons.end() && icon->line_start == line.start && font) {
        // The icon is centred on the font's height, not the row's: font size 20 and icon size 16
        // give floor(2 + 0.5) = 2 pixels below the line's top.
        double const s = std::min<double>(to_device_pixels(16), font->size);
        double const y = std::floor(std::max((font->size - s) / 2 + 0.5, 0.0)) + line.top;
        draw_image(canvas, icon->texture, icon->color, {diff_margin, y, diff_margin + s, y + s});
    }
    if (show_diff) {
        int64_t const state = state_of(line.line);
        if (state > 0 && state != 5 && state != 6) {
            color const colour = state == 1 ? style.globals.line_diff_modified : style.globals.line_diff_added;
            canvas.fill_rect({0, line.top, static_cast<double>(bar_width), line.bottom}, colour);
        }
    }
}

// A mark straddles the boundary between two lines, reaching diff_margin above and below it. Lines
// deleted after row 10 are marked at the top of row 11, so a 6 followed by a 5 gives one mark, not
// two.
void gutter_painter::draw_deleted_marks(Canvas& canvas, line_entry const& line) {
    if (!show_diff || gutter.deleted_mark_texture == no_texture_slot) return;
    double const m = diff_margin;
    uint32_t const tint = gutter.style->globals.line_diff_deleted.to_rgba32();
    auto mark = [&](double y) { draw_image(canvas, gutter.deleted_mark_texture, tint, {0, y - m, 2 * m, y + m}); };
    int64_t const state = state_of(line.line);
    if (state == 5 || state_of(line.line - 1) == 6) mark(line.top);
    // The last listed row has no listed successor to draw its mark, so it draws that one at its
    // own bottom.
    int64_t const last = gutter.first_diff_row + static_cast<int64_t>(gutter.diff_markers.size()) - 1;
    if (state == 6 && line.line == last) mark(line.bottom);
}
