/*
 * Draws one image centred on a themed background over a checkerboard, or a line of text while
 * there is no image. The control owns a single texture, and texture_, width_, height_ and failed_
 * change together in show_image() and show_failure(), which also ask for a repaint and tell the
 * parent when the size may have changed. draw() merely reads that state: a texture of 0 selects
 * the text, and failed_ selects which text.
 */
#include "app/window/sheet_kinds/basic_image_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/interfaces/input_event.h"
#include "render/font_entry.h"
#include "render/glyph_run.h"
#include "render/render_context.h"
#include "render/texture_functions.h"
#include "render/ui_scale.h"
#include "ui/theme/color_modifier_text.h"
#include "ui/theme/palette.h"

theme_class basic_image_control_class;

namespace {

void declare_basic_image_control() {
    // The base class must be ready before this one is built on it, and the property is added
    // before finalise() closes the declaration.
    ensure_theme_class(&control_class);
    add_property_impl("background_modifier", &basic_image_control::background_modifier,
                      &basic_image_control::set_background_modifier, color_modifier{}, &basic_image_control_class);
    basic_image_control_class.finalise();
}

theme_class_registration basic_image_control_registration(&basic_image_control_class, "basic_image_control",
                                                          &control_class, &declare_basic_image_control);

}  // namespace

basic_image_control::basic_image_control() {
    set_theme_class("basic_image_control sheet_contents");
    // The size is looked up through the theme on request rather than stored; a missing theme or a
    // font size of 0 falls back to the default.
    font_.set_rem_source([this]() -> float {
        if (::theme* t = current_theme(); t && t->font_size() != 0) return static_cast<float>(t->font_size());
        return default_ui_font_size();
    });
}

basic_image_control::~basic_image_control() { release_texture(); }

bool basic_image_control::on_input(input_event const& event) {
    if (event.kind != mouse_button) return control::on_input(event);
    auto const& b = event.data.mouse_button;
    // Only an unmodified press of button 1 takes the focus; everything else goes to the base
    // class.
    if (b.button != 1 || b.clicks == 0 || b.modifiers != 0) return control::on_input(event);
    focus(nullptr);
    return true;
}

size_constraints_answer basic_image_control::size_constraints(double, double) {
    double const unbounded = std::numeric_limits<double>::max();
    // The margin counts on both sides and is the only part scaled to device pixels; width_ and
    // height_ enter as they are.
    double const margins = 2 * to_device_pixels(inner_margin);
    return {{0, 0}, {unbounded, unbounded}, {width_ + margins, height_ + margins}};
}

rect basic_image_control::image_rect(double width, double height) const {
    // A 200 wide image in an 800 wide area starts at 300. One 1000 wide would start at -100, so it
    // is held at 0 and runs over the right edge instead, keeping its top left corner visible.
    double const left = std::max((width - width_) * 0.5, 0.0);
    double const top = std::max((height - height_) * 0.5, 0.0);
    return {left, top, left + width_, top + height_};
}

bool basic_image_control::theme_colors(packed_color out[3]) const {
    ::theme const* t = current_theme();
    // On false, out is left untouched, so draw() keeps the defaults it filled in beforehand.
    if (!t) return false;
    out[0] = {t->palette_color(palette::background + 1)};
    out[1] = {t->palette_color(palette::foreground + 1)};
    out[2] = {t->palette_color(palette::accent + 1)};
    return true;
}

bool basic_image_control::background_is_light() {
    packed_color colors[3];
    uint32_t const c = theme_colors(colors) ? colors[0].rgba : 0xffffffffu;
    // One bright channel is enough: 0xff0000c8 counts as light because its low byte is 200, while
    // 0xff404040, with 64 in each, does not. Without a theme, white is assumed.
    return (c & 0xff) >= 128 || (c >> 8 & 0xff) >= 128 || (c >> 16 & 0xff) >= 128;
}

void basic_image_control::draw(px_render_context* context, rect) {
    packed_color colors[3] = {{0xffffffff}, {0xff000000}, {0}};
    theme_colors(colors);
    rect const area = bounds();
    uint32_t const background = background_modifier_.apply(color::from_rgba32(colors[0].rgba)).to_rgba32();
    context->fill_rect(rect_style(background), area);
    if (!texture_) return draw_placeholder(context, colors[1].rgba);
    rect const shown = image_rect(area.x1 - area.x0, area.y1 - area.y0);
    context->draw_checkerboard(checker_light, checker_dark, shown, checker_cell);
    context->fill_rect(texture_style(int(texture_), 0), shown);
}

void basic_image_control::draw_placeholder(px_render_context* context, uint32_t foreground) {
    font_entry* f = font_.font();
    if (!f) return;
    char const* text = failed_ ? failed_text : loading_text;
    owned_glyph_run run(f->shape_text(text, text + std::char_traits<char>::length(text)));
    if (!run) return;
    rect const area = bounds();
    // Rounding down keeps the text on whole pixels: in an area 300 wide, a run of 80.4 counts as
    // 81, and 150 - 40.5 = 109.5 becomes 109.
    double const x = std::floor((area.x1 - area.x0) * 0.5 - std::ceil(run->width) * 0.5);
    double const y = std::floor((area.y1 - area.y0) * 0.5 - f->line_height() * 0.5);
    context->draw_glyphs(f, foreground, run.get(), 0, x, y);
}

bool basic_image_control::show_image(decoded_image const& image) {
    uint32_t slot = no_texture_slot;
    if (image.width > 0 && image.height > 0) {
        slot = px_create_texture_from_pixels(image.width, image.height, image.width, image.has_alpha,
                                             image.pixels.data());
    }
    // Zero is refused as well, since texture_ uses it to mean that there is no image.
    if (slot == no_texture_slot || slot == 0) {
        show_failure();
        return false;
    }
    release_texture();
    texture_ = slot;
    width_ = image.width;
    height_ = image.height;
    failed_ = false;
    invalidate();
    if (parent()) parent()->child_size_changed(this);
    return true;
}

void basic_image_control::show_failure() {
    // Noted before the release, which sets texture_ to 0; the parent needs telling only if a size
    // was really lost.
    bool const had_image = texture_ != 0;
    release_texture();
    width_ = height_ = 0;
    failed_ = true;
    invalidate();
    if (had_image && parent()) parent()->child_size_changed(this);
}

void basic_image_control::release_texture() {
    if (texture_) px_release_texture(texture_);
    // Resetting to 0 makes a second call harmless, so the destructor and both show functions can
    // call this without checking.
    texture_ = 0;
}

void basic_image_control::set_background_modifier(color_modifier modifier) {
    if (modifier == background_modifier_) return;
    background_modifier_ = std::move(modifier);
    invalidate();
}
