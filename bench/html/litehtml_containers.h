/*
 * Answers litehtml's callbacks during parsing, layout and drawing, with a base class whose empty
 * or fixed replies the two derived classes override where their benchmarks need more. Fonts travel
 * through litehtml as opaque integers: what create_font returns comes back to text_width,
 * draw_text and delete_font. One class puts the pixel size itself in that integer and the other a
 * face pointer, so a handle means something only to the class that made it. The drawing class
 * keeps no render context of its own but casts the device value litehtml passes along with each
 * drawing call.
 */
#pragma once
// The containers through which litehtml, the benchmarks' peer, measures and
// draws: a base answering the calls no benchmark times, one measuring like
// the engine's fixed-advance test font, and one measuring through the
// engine's platform faces and drawing through a render context.

#include <litehtml.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "html/px_font_factory.h"
#include "render/font_entry.h"
#include "render/render_context.h"

namespace bench_html {

// Pages of `width` by `height` px; nothing is loaded, linked or clipped.
class quiet_container : public litehtml::document_container {
public:
    // The size reaches litehtml as both the client rectangle and the media features.
    // `fixed_advance_container` declares no constructor, so it gets the default 800 by 600.
    quiet_container(int width = 800, int height = 600) : width(width), height(height) {}

    void delete_font(litehtml::uint_ptr) override {}
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                   const litehtml::position&) override {}
    // 96 dpi over 72 points to the inch is 4/3. Multiplying first keeps the precision: 10 pt gives
    // 40 / 3 = 13, where dividing first would give 12.
    int pt_to_px(int pt) const override { return pt * 4 / 3; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "serif"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
    // Every image has this size whatever its source, so layout never waits for or depends on a
    // file.
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
        sz.width = 20;
        sz.height = 18;
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override {
        client.x = client.y = 0;
        client.width = width;
        client.height = height;
    }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        // Null makes litehtml create its own element for the tag.
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        // Viewport and device share one size, so width and device-width media queries get the same
        // answer.
        media.width = media.device_width = width;
        media.height = media.device_height = height;
        media.color = 8;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

private:
    int width, height;
};

// Measures like the engine's test font: every byte advances size / 2.
class fixed_advance_container : public quiet_container {
public:
    // Face name, weight and style are ignored, so bold text is as wide as plain. At 13 px the
    // integer divisions give ascent 10, descent 2 and x-height 6, while the height stays 13, one
    // more than ascent and descent together.
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style, unsigned int,
                                   litehtml::font_metrics* fm) override {
        if (fm) {
            fm->ascent = size * 4 / 5;
            fm->descent = size / 5;
            fm->height = size;
            fm->x_height = size / 2;
            fm->draw_spaces = true;
        }
        // The handle is the size, not a pointer; nothing is allocated, so the base's empty
        // delete_font is enough.
        return litehtml::uint_ptr(size);
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        // Multiplies before halving: 3 bytes at 13 px give 39 / 2 = 19, not 3 * 6 = 18. Bytes are
        // counted, not characters, so a two-byte UTF-8 character advances twice.
        return int(std::char_traits<char>::length(text) * font / 2);
    }
};

// Render-context colours: red in the low byte.
inline uint32_t packed(litehtml::web_color c) {
    // Opaque pure red becomes 0xff0000ff. Alpha is widened to unsigned before the shift, as 255 <<
    // 24 does not fit a signed 32-bit int.
    return uint32_t(c.alpha) << 24 | uint32_t(c.blue) << 16 | uint32_t(c.green) << 8 | c.red;
}

// Faces of the engine's factory, text shaped and drawn through the render
// context handed to draw as its device.
class px_font_container : public quiet_container {
public:
    px_font_container(int width, int height) : quiet_container(width, height) {}

    litehtml::uint_ptr create_font(const litehtml::tchar_t* face_name, int size, int weight, litehtml::font_style italic,
                                   unsigned int, litehtml::font_metrics* fm) override {
        std::string family = face_name;
        // litehtml passes the whole font-family list; only the name before the first comma is
        // looked up, so "DejaVu Sans, serif" asks for "DejaVu Sans".
        if (auto comma = family.find(','); comma != std::string::npos) family.resize(comma);
        // The faces are only bold or not, so numeric weights are split at 600: 700 is bold, 500 is
        // regular.
        unsigned const bits = (weight >= 600 ? minihtml::face_bold : 0u) |
                              (italic == litehtml::fontStyleItalic ? minihtml::face_italic : 0u);
        minihtml::font_face* face = fonts.create_face(substring(family), bits, float(size));
        if (fm) {
            // litehtml's metrics are whole pixels. Each part is rounded up on its own and the
            // height is their sum, so 10.2 and 2.6 give 11 + 3 = 14, where rounding the total
            // would give 13.
            fm->ascent = int(std::ceil(face->ascent()));
            fm->descent = int(std::ceil(face->descent()));
            fm->height = fm->ascent + fm->descent;
            fm->x_height = size / 2;
            // Tells litehtml that it need not call draw_text for white space.
            fm->draw_spaces = false;
        }
        return litehtml::uint_ptr(face);
    }
    void delete_font(litehtml::uint_ptr font) override {
        // Gives back the face create_font took from the factory. litehtml calls this when a
        // document is destroyed, so the container has to outlive its documents.
        fonts.release_face(reinterpret_cast<minihtml::font_face*>(font));
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        auto* face = reinterpret_cast<minihtml::font_face*>(font);
        // Rounded up so that a word never gets less room than it measures: 20.1 px becomes 21.
        // litehtml adds these widths up word by word, so its lines can come out slightly wider
        // than the fractional sum.
        return int(std::ceil(face->text_width(text, text + std::char_traits<char>::length(text))));
    }
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color colour, const litehtml::position& pos) override {
        auto* context = reinterpret_cast<px_render_context*>(hdc);
        font_entry* platform = reinterpret_cast<minihtml::font_face*>(font)->platform_font();
        // A face without a platform font still measures, but draws nothing.
        if (!platform) return;
        glyph_run* glyphs = platform->shape_text(text, text + std::char_traits<char>::length(text));
        context->draw_glyphs(platform, packed(colour), glyphs, 0, pos.x, pos.y);
        // The shaped run belongs to this call and is released with free, not delete, once it is
        // drawn.
        std::free(glyphs);
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        // Fully transparent backgrounds are skipped. Otherwise the plain colour fills the border
        // box; background images and rounded corners are not drawn.
        if (!bg.color.alpha) return;
        auto const& b = bg.border_box;
        // litehtml gives an origin and a size, the context takes two corners: x 10 with width 30
        // becomes 10 to 40.
        reinterpret_cast<px_render_context*>(hdc)->fill_rect(
            rect_style(packed(bg.color)), {double(b.x), double(b.y), double(b.x + b.width), double(b.y + b.height)});
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& p,
                      bool) override {
        border_style style;
        // Top, right, bottom, left: the same index fills the widths and the colours, so this order
        // must match the one `border_style` uses. Only width and colour are passed on, not the
        // line style.
        litehtml::border const* sides[4] = {&borders.top, &borders.right, &borders.bottom, &borders.left};
        for (int i = 0; i < 4; ++i) {
            style.widths[i] = float(sides[i]->width);
            style.colours[i] = packed(sides[i]->color);
        }
        if (!style.has_visible_border()) return;
        reinterpret_cast<px_render_context*>(hdc)->draw_bordered_rect(
            0, style, {double(p.x), double(p.y), double(p.x + p.width), double(p.y + p.height)}, 0, 0, 0, 0);
    }

    // Owned by the container, so faces stay usable for as long as it lives, across every document
    // made with it.
    minihtml::px_font_factory fonts;
};

}  // namespace bench_html
