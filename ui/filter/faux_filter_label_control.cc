/*
 * Draws a secondary label in the row's normal or selected text colour and works out how much of a
 * row's first line it may take. fit_to_width() turns a character budget into a width in the
 * label's font, cuts it back to whole characters when the font is monospace, and sets or clears
 * the tool tip depending on whether the text fits. Changes to the character limits notify the
 * parent, since they affect its layout, while selected_fg and fg_blend only repaint.
 */
#include "ui/filter/faux_filter_label_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/unicode/grapheme_cluster.h"
#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "ui/filter/row_colours.h"

theme_class faux_filter_label_control_class;

namespace {

void declare_faux_filter_label_control() {
    ensure_theme_class(&label_control_class);
    add_property_impl("selected_fg", &faux_filter_label_control::selected_fg,
                      &faux_filter_label_control::set_selected_fg, packed_color{0xff000000},
                      &faux_filter_label_control_class);
    add_property_impl("fg_blend", &faux_filter_label_control::fg_blend, &faux_filter_label_control::set_fg_blend,
                      false, &faux_filter_label_control_class);
    for (char const* name : {"match_fg", "bg", "selected_match_fg", "selected_bg", "link_color", "monospace_color",
                             "monospace_background_color"}) {
        add_property_impl(name, &faux_filter_label_control::ignored_colour, &faux_filter_label_control::ignore_colour,
                          packed_color{0}, &faux_filter_label_control_class);
    }
    faux_filter_label_control_class.finalise();
}

theme_class_registration faux_filter_label_control_registration(&faux_filter_label_control_class,
                                                                 "faux_filter_label_control", &label_control_class,
                                                                 &declare_faux_filter_label_control);

double width_of(font_entry* f, substring text) { return f->text_width(text.begin, text.end); }

bool all_ascii(substring text) {
    for (char const* p = text.begin; p != text.end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    }
    return true;
}

// The widest prefix of at most n clusters no wider than the limit, counting
// down one cluster at a time and passing over prefixes that end in a space.
double widest_cluster_prefix(font_entry* f, std::string const& text, unsigned long n, double limit) {
    // Clusters are counted on code points, so a prefix never ends inside a UTF-8 sequence or
    // between a letter and its combining mark.
    std::u32string const code_points = convert_utf8_to_utf32(substring(text));
    char32_t const* const end = code_points.data() + code_points.size();
    for (; n > 0; --n) {
        char32_t const* p = code_points.data();
        for (unsigned long k = 0; k < n && p != end; ++k) p = next_grapheme_boundary(p, end);
        // With "ab cd" and n = 3 the prefix "ab " is passed over, and n = 2 then measures "ab", so
        // no blank gap is left at the end.
        if (p != code_points.data() && p[-1] == U' ') continue;
        std::string const prefix = convert_utf32_to_utf8(u32substring(code_points.data(), p));
        double const w = width_of(f, substring(prefix));
        if (w <= limit) return w;
    }
    return 0;
}

}  // namespace

faux_filter_label_control::faux_filter_label_control(substring text) : label_control(text) {}

void faux_filter_label_control::set_min_chars(uint64_t n) {
    if (n == min_chars_) return;
    min_chars_ = n;
    if (parent()) parent()->child_size_changed(this);
}

void faux_filter_label_control::set_max_chars(uint64_t n) {
    if (n == max_chars_) return;
    max_chars_ = n;
    if (parent()) parent()->child_size_changed(this);
}

void faux_filter_label_control::set_selected_fg(packed_color c) {
    if (c == selected_fg_) return;
    selected_fg_ = c;
    invalidate();
}

void faux_filter_label_control::set_fg_blend(bool on) {
    if (on == fg_blend_) return;
    fg_blend_ = on;
    invalidate();
}

void faux_filter_label_control::draw(px_render_context* context, rect) {
    packed_color const row_colour = row_is_selected(row_) ? selected_fg_ : fg();
    draw_in_colours(context, blend_row_colour(row_colour, fg_blend_, blend_color), shadow_color());
}

// With width 200, max_chars 10 and an "M" 8 wide, the limit is min(200, 80) = 80. A 12-character
// monospace text needs 96, so it gets 10 characters, or 9 (72) when the tenth is a space.
vec2 faux_filter_label_control::fit_to_width(double max_chars, double width, double height) {
    if (width <= 0) return {0, 0};
    font_entry* f = writable_font().font();
    if (!f) return {0, 0};
    double const cw = width_of(f, "M");
    bool const monospace = std::fabs(width_of(f, "i") - cw) < 0.001;
    vec2 const preferred = size_constraints(width, height).preferred;
    double const limit = std::min(width, max_chars * cw);
    if (preferred.x <= limit) {
        // Clears the tip that an earlier, narrower layout may have set.
        set_tool_tip("");
        return preferred;
    }
    set_tool_tip(text());
    double fitted;
    // In ASCII one byte is one character, so the byte count and n * cw give the width without
    // measuring prefixes.
    if (monospace && all_ascii(substring(text()))) {
        double n = std::min(std::floor(limit / cw), static_cast<double>(text().size()));
        while (n > 0 && text()[static_cast<std::size_t>(n) - 1] == ' ') --n;
        fitted = n * cw;
    } else if (monospace) {
        // The byte count is at least the cluster count, so it is a sufficient starting point for
        // the countdown. The test for > 0 keeps a negative budget from being cast to unsigned.
        double const most = std::min(static_cast<double>(text().size()), max_chars);
        fitted = widest_cluster_prefix(f, text(), most > 0 ? static_cast<unsigned long>(most) : 0, limit);
    } else {
        // A proportional text is cut at the limit itself, not at a character edge.
        fitted = std::min(limit, width_of(f, substring(text())));
    }
    return {fitted, preferred.y};
}
