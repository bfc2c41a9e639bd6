/*
 * Measures and draws one line of text in two fonts, the label's own and a bold variant for matched
 * characters. size_constraints() adds up the advance of each code point and caches the sum; draw()
 * shortens the text to the frame and paints it with the same advances. Both call ensure_fonts()
 * first, which rebuilds the pair of fonts after the descriptor's font changed and discards the
 * cached size. The positions in matched count code points, not bytes, so both convert the text to
 * UTF-32 before testing them.
 */
#include "ui/filter/filter_label_control.h"

#include <vector>

#include "core/elide_to_width.h"
#include "core/fuzzy_weights.h"
#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "render/glyph_run.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "ui/filter/font_entry_measurer.h"
#include "ui/filter/row_colours.h"
#include "ui/theme/theme.h"

theme_class filter_label_control_class;

namespace {

void declare_filter_label_control() {
    ensure_theme_class(&control_class);
    add_compound_properties("font", &filter_label_control::font_descriptor,
                            &filter_label_control::writable_font_descriptor, &filter_font_descriptor_class,
                            &filter_label_control_class);
    add_property_impl("fg", &filter_label_control::fg, &filter_label_control::set_fg, packed_color{0xff000000},
                      &filter_label_control_class);
    add_property_impl("match_fg", &filter_label_control::match_fg, &filter_label_control::set_match_fg,
                      packed_color{0xff000000}, &filter_label_control_class);
    add_property_impl("bg", &filter_label_control::bg, &filter_label_control::set_bg, packed_color{0xffffffff},
                      &filter_label_control_class);
    add_property_impl("selected_fg", &filter_label_control::selected_fg, &filter_label_control::set_selected_fg,
                      packed_color{0xff000000}, &filter_label_control_class);
    add_property_impl("selected_match_fg", &filter_label_control::selected_match_fg,
                      &filter_label_control::set_selected_match_fg, packed_color{0xff000000},
                      &filter_label_control_class);
    add_property_impl("selected_bg", &filter_label_control::selected_bg, &filter_label_control::set_selected_bg,
                      packed_color{0xffffffff}, &filter_label_control_class);
    add_property_impl("fg_blend", &filter_label_control::fg_blend, &filter_label_control::set_fg_blend, false,
                      &filter_label_control_class);
    filter_label_control_class.finalise();
}

theme_class_registration filter_label_control_registration(&filter_label_control_class, "filter_label_control",
                                                           &control_class, &declare_filter_label_control);

}  // namespace

filter_label_control::filter_label_control(bool large, bool monospace) : font_(large, monospace) {
    // The font size base comes from the label's own value, then the theme, then the default; a
    // base_font_size of 0 means not set. The lambda holds this, and so does the copy inside
    // match_font_; both descriptors are members, so neither outlives the label.
    font_.set_base_size_source([this]() -> float {
        if (base_font_size != 0) return base_font_size;
        if (::theme* t = current_theme()) return static_cast<float>(t->font_size());
        return default_ui_font_size();
    });
}

filter_label_control::~filter_label_control() = default;

filter_font_descriptor& filter_label_control::writable_font_descriptor() {
    // The caller changes the font through the returned reference, which the label cannot observe,
    // so it asks for a repaint up front. ensure_fonts() notices the new font later.
    invalidate();
    return font_;
}

void filter_label_control::size_changed() {
    if (parent()) parent()->child_size_changed(this);
}

void filter_label_control::set_text(substring text) {
    if (text == substring(text_)) return;
    text_ = text.str();
    has_size = false;
    invalidate();
    size_changed();
}

// Colours never affect the size, so a change only repaints. The background setters do not come
// through here, because draw() paints no background.
void filter_label_control::set_colour(packed_color* field, packed_color c) {
    if (*field == c) return;
    *field = c;
    invalidate();
}

void filter_label_control::set_blend_color(packed_color c) { set_colour(&blend_, c); }

void filter_label_control::set_fg_blend(bool on) {
    if (on == fg_blend_) return;
    fg_blend_ = on;
    invalidate();
}

float filter_label_control::font_size() {
    font_entry* f = font_.font();
    return f ? f->size : 0;
}

void filter_label_control::ensure_fonts() {
    font_entry* f = font_.font();
    // Comparing the font pointer is enough to detect a change, since the descriptor drops its font
    // when a setting changes. Without a font this test fails each time, so creation is retried on
    // the next call.
    if (normal_glyphs && normal_glyphs->font() == f) return;
    has_size = false;
    normal_glyphs = f ? SP<font_entry_measurer>(new font_entry_measurer(f)) : nullptr;
    match_font_ = std::make_unique<filter_font_descriptor>(font_);
    // The copy takes over the lock, under which set_style() would return without adding the bold
    // bit.
    match_font_->set_locked(false);
    match_font_->set_style(font_.style() | 1u);
    font_entry* bold = match_font_->font();
    match_glyphs = bold ? SP<font_entry_measurer>(new font_entry_measurer(bold)) : nullptr;
}

size_constraints_answer filter_label_control::size_constraints(double, double) {
    ensure_fonts();
    // matched is a public field that can be written without notice, so it is compared with the
    // positions the cached width was measured for. Bold characters may have other advances, so the
    // same text can change width.
    if (!(measured_matched == matched)) has_size = false;
    if (!has_size && normal_glyphs && match_glyphs) {
        std::u32string const text = convert_utf8_to_utf32(substring(text_));
        double width = 0;
        for (unsigned long i = 0; i < text.size(); ++i) {
            // Three normal characters 6 wide and one matched character 7 wide add up to 25.
            font_measurer& f = matched.test(static_cast<unsigned>(i)) ? *match_glyphs : *normal_glyphs;
            width += f.char_advance(static_cast<int32_t>(text[i]));
        }
        cached_size = {pixel_ceil(ui_scale(), width), normal_glyphs->font()->line_height() + 2.0};
        has_size = true;
        measured_matched = matched;
    }
    // Without both fonts the label asks for no space, and draw() paints nothing.
    vec2 const size = has_size ? cached_size : vec2{0, 0};
    return {{0, 0}, size, size};
}

void filter_label_control::draw(px_render_context* context, rect) {
    ensure_fonts();
    if (!normal_glyphs || !match_glyphs || text_.empty()) return;
    bool const selected = row_is_selected(row_);
    uint32_t const text_colour = blend_row_colour(selected ? selected_fg_ : fg_, fg_blend_, blend_).rgba;
    uint32_t const match_colour =
        blend_row_colour(selected ? selected_match_fg_ : match_fg_, fg_blend_, blend_).rgba;

    std::u32string const text = convert_utf8_to_utf32(substring(text_));
    std::vector<int8_t> weights(text.size());
    fuzzy_weights(text.data(), text.size(), weights.data());
    // elide_to_width() gets a pointer to this copy, and the loop below tests it with positions in
    // the shortened text. matched itself must keep its positions in the full text for measuring.
    elide_marks marks;
    for (int w = 0; w < 3; ++w) marks.words[w] = matched.words[w];
    std::u32string const shown = elide_to_width(u32substring(text), weights.data(), *normal_glyphs, *match_glyphs,
                                                &marks, frame().x1 - frame().x0);

    font_entry* normal = normal_glyphs->font();
    // With nothing to highlight, a single font and colour serve the whole line, so it is shaped
    // and drawn as one run.
    if ((marks.words[0] | marks.words[1] | marks.words[2]) == 0) {
        owned_glyph_run run(normal->shape_u32(shown.data(), shown.data() + shown.size()));
        if (run) context->draw_glyphs(normal, text_colour, run.get(), 0, 0, 0);
        return;
    }
    double x = 0;
    for (unsigned long i = 0; i < shown.size(); ++i) {
        bool const is_matched = marks.test(i);
        font_entry_measurer& glyphs = is_matched ? *match_glyphs : *normal_glyphs;
        char32_t const cp = shown[i];
        // A space has nothing to paint but still moves x below.
        if (cp != U' ') {
            owned_glyph_run run(glyphs.font()->shape_u32(&shown[i], &shown[i] + 1));
            if (run) context->draw_glyphs(glyphs.font(), is_matched ? match_colour : text_colour, run.get(), 0, x, 0);
        }
        // Advancing by char_advance() rather than by the shaped run keeps the drawn positions in
        // line with the width size_constraints() reported.
        x += glyphs.char_advance(static_cast<int32_t>(cp));
    }
}

void filter_label_control::on_style_changed() {
    ::theme* t = current_theme();
    int32_t const options = t ? t->default_font_style() : -1;
    // -1 stands for no theme or no options, and leaves the font style alone.
    if (options != -1 && font_.apply_font_options(static_cast<uint32_t>(options))) {
        has_size = false;
        invalidate();
    }
    // Measuring here also picks up a font that theme rules changed through the descriptor. The
    // parent is told only when the result differs from the present frame, so a change of colours
    // alone causes no new layout.
    vec2 const size = size_constraints(0, 0).preferred;
    if (size.x != frame().x1 - frame().x0 || size.y != frame().y1 - frame().y0) size_changed();
}

void filter_label_control::on_scale_changed(double) {
    // The cached width was rounded for the old scale.
    has_size = false;
    size_changed();
}
