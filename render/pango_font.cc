/*
 * Turns text into runs of positioned glyphs with Pango and draws single glyphs into pixel buffers
 * with Cairo. Shaping looks in a cache of runs first, then takes either the direct path of
 * itemising and shaping or a full layout; both append through the same helper and end in the same
 * finishing step. Each glyph key packs a glyph id with an index into the font's list of Pango
 * fonts, and measuring, drawing and the colour test find the Cairo font again from that index. A
 * key therefore has meaning just for the font object that shaped it.
 */
#include "render/pango_font.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <glib-object.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/log.h"
#include "core/utf_conversions.h"
#include "render/cairo_tables.inc"
#include "render/shaped_run_cache.h"

namespace {

// Pango units to whole pixels, halves up; a run of megabytes is wider than
// an int of Pango units holds.
int64_t to_pixels(int64_t v) { return (v + 512) >> 10; }

constexpr uint32_t feature_flags_mask = 0x1fff800;  // 2048 ... 0x1000000

// Built on the first call and shared by all fonts here; the constructor calls it so that gamma()
// later just returns the finished tables.
gamma_tables const& identity_gamma_tables() {
    static gamma_tables const tables = make_gamma_tables(1.0);
    return tables;
}

// Whether the text's runs can come from itemising and shaping alone: valid
// UTF-8 without tabs, paragraph or line breaks, or other controls, whose
// handling only the layout does.
bool shapes_without_layout(char const* text, unsigned long length) {
    // With an explicit length GLib also rejects NUL bytes, so text holding one goes to the layout.
    if (!g_utf8_validate(text, static_cast<gssize>(length), nullptr)) return false;
    for (unsigned long i = 0; i < length; ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        // The bytes c2 85 are U+0085 (next line), and e2 80 a8 and e2 80 a9 are U+2028 and U+2029,
        // the line and paragraph separators. They pass the control test above because each of
        // their bytes is 0x80 or more.
        if (c == 0xc2 && i + 1 < length && static_cast<unsigned char>(text[i + 1]) == 0x85) return false;
        if (c == 0xe2 && i + 2 < length && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9))
            return false;
    }
    return true;
}

// Printable ASCII with a letter: what itemising gives one Latin item of
// the font's own, when the font covers all of printable ASCII.
bool is_latin_line(char const* text, unsigned long length) {
    bool letter = false;
    for (unsigned long i = 0; i < length; ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7e) return false;
        // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The
        // neighbours stay outside the range, as '@' gives 0x60 and '[' gives 0x7b.
        letter |= (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    }
    return letter;
}

// Owns its description, context, attributes and a reference to each font in its list. Shaping and
// measuring reuse members such as item_glyphs and extents_context without a lock, so calls on one
// font must not overlap.
class pango_font : public fx_font {
public:
    pango_font(PangoFontDescription* description, uint32_t style_flags, float pixel_size, pango_shaping shaping);
    ~pango_font() override;

    uint32_t flags() override { return style_flags; }
    font_metrics metrics() override;
    glyph_run* shape(char const* text, unsigned long length) override;
    glyph_run* shape_u32(char32_t const* text, unsigned long count) override;
    void glyph_bounds(uint32_t key, vec2* origin, vec2* size, float s) override;
    void render_glyph(uint32_t key, pixel_buffer& buffer, uint32_t colour, int subpixel_order, double x, double y,
                      float s) override;
    bool is_color_glyph(uint32_t key) override;
    bool dark_text_hint() override { return false; }
    gamma_tables const& gamma() override { return identity_gamma_tables(); }

private:
    uint32_t index_of_font(PangoFont* font);
    cairo_scaled_font_t* scaled_font_of(uint32_t key);
    uint32_t space_glyph_id();
    glyph_run* shape_with_layout(char const* text, unsigned long length);
    glyph_run* shape_items(char const* text, unsigned long length);
    PangoItem const* latin_item();
    void shape_item(char const* text, int bytes, PangoItem const* item, glyph_run*& run, uint32_t& count, int64_t& pen);
    void add_glyphs(glyph_run*& run, uint32_t& count, int64_t& pen, PangoItem const* item, PangoGlyphString const* glyphs);
    glyph_run* finish_run(glyph_run* run, uint32_t count, int64_t pen, char const* text, unsigned long length);

    PangoContext* context = nullptr;
    PangoFontDescription* description;
    cairo_font_options_t* font_options = nullptr;
    PangoFontset* fontset = nullptr;
    // The font features over all of every text, for layouts and itemising.
    PangoAttrList* attributes = nullptr;
    pango_shaping shaping;
    // The item a Latin line itemises into, or null where the font lacks
    // some of printable ASCII; made on first use.
    PangoItem* latin = nullptr;
    // Kept apart from the pointer because null is also a valid answer; without it a font lacking
    // some characters would be probed again for each Latin line.
    bool latin_made = false;
    // Reused by every item shaped without a layout.
    PangoGlyphString* item_glyphs = nullptr;
    cairo_t* extents_context = nullptr;
    uint32_t style_flags;
    bool metrics_valid = false;
    font_metrics cached_metrics;
    float pixel_size;
    // All bits set means not looked up yet; 0 can be a real result.
    uint32_t space_glyph = 0xffffffffu;
    std::vector<PangoFont*> fonts;
    // Font indices only grow, so the keys of kept runs stay valid.
    shaped_run_cache shaped_runs;
};

pango_font::pango_font(PangoFontDescription* description, uint32_t style_flags, float pixel_size,
                       pango_shaping shaping)
    : description(description), shaping(shaping), style_flags(style_flags), pixel_size(pixel_size) {
    identity_gamma_tables();
    // The feature function is a pointer that may be null. The font then still works, with its
    // feature flags ignored, and the message appears once per process.
    if ((style_flags & feature_flags_mask) && !pango_api.pango_attr_font_features_new) {
        static std::once_flag reported;
        std::call_once(reported,
                       [] { CORVANE_LOG_HERE << "Pango 1.38 or newer is required to use OpenType font_options"; });
    }
    font_options = cairo_api.cairo_font_options_create();
    // Flag 4 wins when 4 and 8 are both set.
    cairo_antialias_t const antialias = style_flags & 4   ? CAIRO_ANTIALIAS_NONE
                                        : style_flags & 8 ? CAIRO_ANTIALIAS_GRAY
                                                          : CAIRO_ANTIALIAS_SUBPIXEL;
    cairo_api.cairo_font_options_set_antialias(font_options, antialias);
    PangoFontMap* map = pangocairo_api.pango_cairo_font_map_get_default();
    context = pangocairo_api.pango_font_map_create_context(map);
    pango_api.pango_context_set_font_description(context, description);
    PangoLanguage* language = pango_api.pango_language_get_default();
    pango_api.pango_context_set_language(context, language);
    fontset = pango_api.pango_context_load_fontset(context, description, language);
    attributes = pango_api.pango_attr_list_new();
    item_glyphs = pango_api.pango_glyph_string_new();
    if (pango_api.pango_attr_font_features_new) {
        std::string const features = font_feature_settings(style_flags);
        // The list takes ownership of the attribute. Its range is left at the default, the whole
        // text, so one list serves texts of any length.
        pango_api.pango_attr_list_insert(attributes, pango_api.pango_attr_font_features_new(features.c_str()));
    }
    // Nothing is drawn on this empty surface; it exists because Cairo measures glyphs through a
    // context. The context holds its own reference, so ours can go at once.
    cairo_surface_t* surface = cairo_api.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    extents_context = cairo_api.cairo_create(surface);
    cairo_api.cairo_surface_destroy(surface);
}

pango_font::~pango_font() {
    cairo_api.cairo_font_options_destroy(font_options);
    pango_api.pango_font_description_free(description);
    cairo_api.cairo_destroy(extents_context);
    pango_api.pango_attr_list_unref(attributes);
    if (latin) pango_api.pango_item_free(latin);
    pango_api.pango_glyph_string_free(item_glyphs);
    g_object_unref(context);
    if (fontset) g_object_unref(fontset);
    // Balances the reference index_of_font took when it added the font.
    for (PangoFont* font : fonts) g_object_unref(font);
}

font_metrics pango_font::metrics() {
    if (metrics_valid) return cached_metrics;
    PangoFontMap* map = pangocairo_api.pango_cairo_font_map_get_default();
    PangoFont* font = pango_api.pango_font_map_load_font(map, context, description);
    font_metrics measured;
    if (font) {
        PangoFontMetrics* m = pango_api.pango_font_get_metrics(font, pango_api.pango_language_get_default());
        // Ascent and descent are rounded separately and the height is their sum, so the three
        // agree in whole pixels: 12.4 and 3.4 give 12 + 3 = 15, though 15.8 would round to 16.
        measured.ascent = static_cast<float>(to_pixels(pango_api.pango_font_metrics_get_ascent(m)));
        measured.descent = static_cast<float>(to_pixels(pango_api.pango_font_metrics_get_descent(m)));
        pango_api.pango_font_metrics_unref(m);
        g_object_unref(font);
    }
    measured.height = measured.ascent + measured.descent;
    cached_metrics = measured;
    metrics_valid = true;
    return measured;
}

// Fonts are matched by address. The reference taken here keeps an address from being reused by
// another font while it is listed, and since entries are not removed or reordered, an index handed
// out in a key keeps its meaning.
uint32_t pango_font::index_of_font(PangoFont* font) {
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font) return static_cast<uint32_t>(i);
    g_object_ref(font);
    fonts.push_back(font);
    return static_cast<uint32_t>(fonts.size() - 1);
}

// The caller owns the returned run and releases it with std::free, as space_glyph_id does. A miss
// takes the direct path when the font was made for it, Pango has the flagged shaping call, and the
// text needs nothing from a layout.
glyph_run* pango_font::shape(char const* text, unsigned long length) {
    std::string_view const key(text, length);
    if (glyph_run* cached = shaped_runs.find(key)) return cached;
    glyph_run* run = shaping == pango_shaping::items && pango_api.pango_shape_with_flags &&
                             shapes_without_layout(text, length)
                         ? shape_items(text, length)
                         : shape_with_layout(text, length);
    shaped_runs.insert(key, *run);
    return run;
}

// Appends one item's glyphs to the run and moves the pen, which stays in Pango units so that
// rounding errors do not add up along the line. The run is passed by reference because growing it
// may move it.
void pango_font::add_glyphs(glyph_run*& run, uint32_t& count, int64_t& pen, PangoItem const* item,
                            PangoGlyphString const* glyphs) {
    uint32_t const font_index = index_of_font(item->analysis.font);
    run = static_cast<glyph_run*>(
        std::realloc(run, sizeof(glyph_run) + sizeof(positioned_glyph) * (count + glyphs->num_glyphs)));
    if (!run) std::abort();
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        PangoGlyphInfo const& info = glyphs->glyphs[i];
        // A key has 16 bits for the glyph id. Larger values, among them Pango's empty glyph and
        // its markers for unknown characters, are not stored, but their width still moves the pen.
        if (info.glyph < 0x10000) {
            positioned_glyph& g = run->glyphs()[count++];
            // Glyph 0x24 of font 2 gets the key 0x20024.
            g.key = info.glyph | font_index << 16;
            // Pen and offset are rounded each on its own: a pen of 1536 and an offset of 512 give
            // 2 + 1 = 3 pixels, where their sum, 2048, would give 2.
            g.x = static_cast<float>(to_pixels(pen) + to_pixels(info.geometry.x_offset));
            g.y = static_cast<float>(to_pixels(info.geometry.y_offset));
            // Pango counts clusters in bytes from the start of the item; adding the item's offset
            // makes them bytes from the start of the text, which finish_run expects.
            g.cluster = static_cast<uint32_t>(glyphs->log_clusters[i] + item->offset);
        }
        pen += info.geometry.width;
    }
}

// Fills in the header and turns the clusters from bytes into code points, so it must run once,
// after the last add_glyphs. The height is the font's line height, whatever the glyphs are, and an
// empty run gets it too.
glyph_run* pango_font::finish_run(glyph_run* run, uint32_t count, int64_t pen, char const* text, unsigned long length) {
    run->width = static_cast<float>(to_pixels(pen));
    run->height = metrics().height;
    run->count = count;

    // Byte offsets to code-point indices: the code points before each byte.
    std::vector<uint32_t> points_before(length + 1, 0);
    // Bytes of the form 10xxxxxx continue a character and are not counted. For c3 a9 61 (é, a) the
    // table is 0, 1, 1, 2, so a cluster at byte 2 becomes code point 1.
    for (unsigned long b = 0; b < length; ++b)
        points_before[b + 1] = points_before[b] + ((static_cast<unsigned char>(text[b]) & 0xc0) != 0x80);
    // The table has length + 1 entries, so a cluster clamped to length still reads inside it.
    for (uint32_t i = 0; i < count; ++i)
        run->glyphs()[i].cluster = points_before[std::min<unsigned long>(run->glyphs()[i].cluster, length)];
    return run;
}

// The layout, not bare shaping, expands tabs and breaks lines; it also
// rounds the positions and puts right-to-left runs in visual order, which
// shape_items does as it does.
glyph_run* pango_font::shape_with_layout(char const* text, unsigned long length) {
    PangoLayout* layout = pango_api.pango_layout_new(context);
    pango_api.pango_layout_set_attributes(layout, attributes);
    pango_api.pango_layout_set_text(layout, text, static_cast<int>(length));

    glyph_run* run = allocate_glyph_run(0);
    uint32_t count = 0;
    int64_t pen = 0;
    PangoLayoutIter* iter = pango_api.pango_layout_get_iter(layout);
    do {
        // The iterator gives a null run at the end of a line. The pen is not reset there, so the
        // glyphs of a later line continue to the right of the earlier ones.
        PangoLayoutRun* layout_run = pango_api.pango_layout_iter_get_run_readonly(iter);
        if (layout_run) add_glyphs(run, count, pen, layout_run->item, layout_run->glyphs);
    } while (pango_api.pango_layout_iter_next_run(iter));
    pango_api.pango_layout_iter_free(iter);
    // The runs belong to the layout, so it can go only after their glyphs are copied; fonts that
    // were listed stay alive through their own reference.
    g_object_unref(layout);
    return finish_run(run, count, pen, text, length);
}

// Itemises every printable ASCII character between letters: one item
// means a Latin line is that one item, as the itemiser would give it.
PangoItem const* pango_font::latin_item() {
    if (latin_made) return latin;
    latin_made = true;
    std::string probe = "a";
    for (char c = 0x20; c <= 0x7e; ++c) (probe += c) += 'a';
    GList* items = pango_api.pango_itemize(context, probe.data(), 0, static_cast<int>(probe.size()), attributes, nullptr);
    // A second item would mean that some character needs another font or was split off for another
    // reason; level 0 means left to right.
    bool const single = items && !items->next && static_cast<PangoItem*>(items->data)->analysis.level == 0;
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_api.pango_item_free.get()));
    if (single) {
        // The probe's item spans the whole probe, so a fresh one is made from a single letter, at
        // offset 0. Here g_list_free releases just the list node, and the item lives on until the
        // destructor frees it.
        items = pango_api.pango_itemize(context, "a", 0, 1, attributes, nullptr);
        latin = static_cast<PangoItem*>(items->data);
        g_list_free(items);
    }
    return latin;
}

// Shapes one item with the whole text as context. The next call overwrites item_glyphs, so the
// glyphs are copied into the run straight away.
void pango_font::shape_item(char const* text, int bytes, PangoItem const* item, glyph_run*& run, uint32_t& count,
                            int64_t& pen) {
    pango_api.pango_shape_with_flags(text + item->offset, item->length, text, bytes, &item->analysis, item_glyphs,
                                     PANGO_SHAPE_ROUND_POSITIONS);
    add_glyphs(run, count, pen, item, item_glyphs);
}

// One line without a layout: the items in visual order, each shaped with
// the layout's rounding. A Latin line skips itemising.
glyph_run* pango_font::shape_items(char const* text, unsigned long length) {
    int const bytes = static_cast<int>(length);
    glyph_run* run = allocate_glyph_run(0);
    uint32_t count = 0;
    int64_t pen = 0;
    PangoItem const* whole = is_latin_line(text, length) ? latin_item() : nullptr;
    if (whole) {
        // A shallow copy that borrows the font and the rest of the analysis from the kept item, so
        // it must not be freed. Length and character count are equal because each ASCII character
        // is one byte.
        PangoItem item = *whole;
        item.length = bytes;
        item.num_chars = bytes;
        shape_item(text, bytes, &item, run, count, pen);
    } else {
        GList* items = pango_api.pango_itemize(context, text, 0, bytes, attributes, nullptr);
        bool mixed_levels = false;
        for (GList* i = items; i; i = i->next)
            mixed_levels |= static_cast<PangoItem*>(i->data)->analysis.level != 0;
        // Reordering gives a second list over the same items. Its nodes are freed alone, and the
        // items once, through the original list. Empty text has no items and ends as a run of no
        // glyphs and zero width.
        GList* visual = mixed_levels ? pango_api.pango_reorder_items(items) : items;
        for (GList* i = visual; i; i = i->next)
            shape_item(text, bytes, static_cast<PangoItem*>(i->data), run, count, pen);
        if (visual != items) g_list_free(visual);
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_api.pango_item_free.get()));
    }
    return finish_run(run, count, pen, text, length);
}

// Goes through UTF-8 and so shares the cache with shape(). Clusters come back as code-point
// indices, the unit a UTF-32 caller counts in.
glyph_run* pango_font::shape_u32(char32_t const* text, unsigned long count) {
    std::string const utf8 = convert_utf32_to_utf8(u32substring(text, text + count));
    return shape(utf8.data(), utf8.size());
}

// Null for a key whose font index is not in the list, which callers must check. The result is
// borrowed from the Pango font and must not be destroyed.
cairo_scaled_font_t* pango_font::scaled_font_of(uint32_t key) {
    uint32_t const index = font_index_of(key);
    if (index >= fonts.size()) return nullptr;
    return pangocairo_api.pango_cairo_font_get_scaled_font(reinterpret_cast<PangoCairoFont*>(fonts[index]));
}

void pango_font::glyph_bounds(uint32_t key, vec2* origin, vec2* size, float s) {
    *origin = {};
    *size = {};
    // Origin and size are already zero, so an unknown key yields an empty box. The extents are
    // taken at the font's own size and scaled afterwards.
    cairo_scaled_font_t* scaled = scaled_font_of(key);
    if (!scaled) return;
    cairo_api.cairo_set_scaled_font(extents_context, scaled);
    cairo_glyph_t glyph{glyph_id_of(key), 0, 0};
    cairo_text_extents_t extents;
    cairo_api.cairo_glyph_extents(extents_context, &glyph, 1, &extents);
    scaled_glyph_box(extents.x_bearing, extents.y_bearing, extents.width, extents.height, metrics().ascent, s,
                     origin, size);
}

uint32_t pango_font::space_glyph_id() {
    if (space_glyph == 0xffffffffu) {
        // Shaped once and remembered; a run without glyphs gives id 0.
        glyph_run* run = shape(" ", 1);
        space_glyph = run->count ? glyph_id_of(run->glyphs()[0].key) : 0;
        std::free(run);
    }
    return space_glyph;
}

void pango_font::render_glyph(uint32_t key, pixel_buffer& buffer, uint32_t colour, int subpixel_order, double x,
                              double y, float s) {
    cairo_scaled_font_t* scaled = scaled_font_of(key);
    if (!scaled) return;
    // Cairo draws straight into the caller's pixels, which the surface does not own. The buffer's
    // stride counts pixels and Cairo's counts bytes, hence the 4.
    cairo_surface_t* surface = cairo_api.cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(buffer.pixels), CAIRO_FORMAT_ARGB32, buffer.width, buffer.height,
        buffer.stride * 4);
    cairo_t* cr = cairo_api.cairo_create(surface);
    // The colour has red in its low byte, so 0x0000ff is pure red; the top byte is not used.
    cairo_api.cairo_set_source_rgb(cr, (colour & 0xff) / 255.0, (colour >> 8 & 0xff) / 255.0,
                                   (colour >> 16 & 0xff) / 255.0);
    cairo_api.cairo_set_scaled_font(cr, scaled);
    cairo_api.cairo_font_options_set_subpixel_order(font_options, static_cast<cairo_subpixel_order_t>(subpixel_order));
    // This must follow cairo_set_scaled_font, which replaces the context's font options with those
    // of the scaled font.
    cairo_api.cairo_set_font_options(cr, font_options);
    cairo_api.cairo_scale(cr, s, s);
    // x and y are in buffer pixels, while the context is scaled by s and the ascent is not. With s
    // = 2, y = 4 and an ascent of 12 the baseline is 4 / 2 + 12 = 14, which lands on pixel row 28.
    double const baseline = y / s + metrics().ascent;
    cairo_glyph_t glyphs[3] = {{glyph_id_of(key), x / s, baseline}};
    int shown = 1;
    // Spaces outside the buffer on both sides keep small glyphs from being
    // placed differently than in a line of text.
    if (pixel_size <= buffer.width) {
        unsigned long const space = space_glyph_id();
        glyphs[1] = {space, (x - buffer.width) / s, baseline};
        glyphs[2] = {space, (x + buffer.width) / s, baseline};
        shown = 3;
    }
    cairo_api.cairo_show_glyphs(cr, glyphs, shown);
    cairo_api.cairo_destroy(cr);
    // Completes any pending drawing, so the caller finds the pixels in its buffer on return.
    cairo_api.cairo_surface_flush(surface);
    cairo_api.cairo_surface_destroy(surface);
}

bool pango_font::is_color_glyph(uint32_t key) {
    if (!freetype_api.FT_Load_Glyph) return false;
    cairo_scaled_font_t* scaled = scaled_font_of(key);
    if (!scaled) return false;
    // A face that was locked must be unlocked, so the returns for failure all come before the lock
    // is held.
    FT_Face face = cairo_api.cairo_ft_scaled_font_lock_face(scaled);
    if (!face) return false;
    bool colour = false;
    if (face->face_flags & FT_FACE_FLAG_COLOR) {
        // The face flag says that some glyphs may be coloured, not that this one is. Loaded
        // without bitmaps, a plain glyph is an outline; one that fails to load, as a bitmap-only
        // glyph does, or has another format counts as coloured.
        bool const loaded = freetype_api.FT_Load_Glyph(face, glyph_id_of(key), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0;
        colour = !loaded || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE;
    }
    cairo_api.cairo_ft_scaled_font_unlock_face(scaled);
    return colour;
}

PangoFontDescription* new_description(std::string const& family, float pixel_size, uint32_t flags) {
    PangoFontDescription* description = pango_api.pango_font_description_new();
    pango_api.pango_font_description_set_family(description, family.c_str());
    // Pango sizes are points times 1024, and a pixel is 0.75 points at 96 dots per inch: 16 pixels
    // give 12 points, or 12288.
    pango_api.pango_font_description_set_size(description, static_cast<int>(pixel_size * 0.75 * 1024));
    if (flags & 2) pango_api.pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    return description;
}

}  // namespace

void scaled_glyph_box(double x_bearing, double y_bearing, double width, double height, double ascent, float s,
                      vec2* origin, vec2* size) {
    *origin = {std::round(-x_bearing * s), std::round((-y_bearing - ascent) * s)};
    *size = {width * s, height * s};
    // Given as x and y to render_glyph, the unscaled origin puts the ink's top left at the
    // buffer's corner, and the growth leaves a margin on each side. Bearings 1 and -9, size 7 by
    // 9, ascent 12 and s = 2 give origin (-2, -6) and size 14 by 18, grown to (2, -2) and 22 by
    // 26.
    if (s != 1) {
        double const room = std::ceil(s);
        origin->x += 2 * room;
        origin->y += 2 * room;
        size->x += 4 * room;
        size->y += 4 * room;
    }
}

std::string font_feature_settings(uint32_t flags) {
    std::string text;
    auto add = [&](char const* tag, int value) {
        if (!text.empty()) text += ", ";
        text += '"';
        text += tag;
        text += "\" ";
        // Writes a single digit, so the value must be 0 to 9; the calls below pass 0 or 1.
        text += static_cast<char>('0' + value);
    };
    add("liga", flags & 2048 ? 0 : 1);
    add("clig", flags & 4096 ? 0 : 1);
    add("calt", flags & 8192 ? 0 : 1);
    if (flags & 0x4000) add("dlig", 1);
    static char const* const sets[] = {"ss01", "ss02", "ss03", "ss04", "ss05", "ss06", "ss07", "ss08", "ss09", "ss10"};
    // Set ss01 is bit 0x8000 and ss10 is 0x8000 << 9 = 0x1000000, the top bit of
    // feature_flags_mask. Flags 2048 and 0x8000 together give "liga" 0, "clig" 1, "calt" 1, "ss01"
    // 1.
    for (int i = 0; i < 10; ++i)
        if (flags & (0x8000u << i)) add(sets[i], 1);
    return text;
}

// The font takes over the description and frees it. The flags are passed on whole, since they also
// choose antialiasing and features.
std::unique_ptr<fx_font> make_pango_family_font(std::string const& family, uint32_t flags, float pixel_size,
                                                pango_shaping shaping) {
    PangoFontDescription* description = new_description(family, pixel_size, flags);
    if (flags & 1) pango_api.pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    return std::make_unique<pango_font>(description, flags, pixel_size, shaping);
}

std::unique_ptr<fx_font> make_pango_face_font(std::string const& face, int weight, uint32_t flags, float pixel_size) {
    PangoFontDescription* description = new_description(face, pixel_size, flags);
    // Flag 1 does not make this font bold; the weight comes from the argument, and 0 leaves it
    // unset in the description.
    if (weight != 0) pango_api.pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    return std::make_unique<pango_font>(description, flags, pixel_size, pango_shaping::items);
}
