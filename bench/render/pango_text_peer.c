/*
 * Lines are laid out once by set_lines, optionally coloured, and then drawn as often as needed,
 * while measure works on a temporary layout and leaves the stored ones alone. The peer owns its
 * description, its context and the layout array, and borrows the caller's pixels only for the
 * length of a draw. Colouring and drawing act on the layouts of the latest set_lines call.
 */
#include "bench/render/pango_text_peer.h"

#include <pango/pangocairo.h>
#include <stdlib.h>

struct pango_text_peer {
    PangoFontDescription* description;
    PangoContext* context;
    PangoLayout** layouts;
    int count;
};

pango_text_peer* pango_text_peer_new(const char* family, int size) {
    pango_text_peer* peer = calloc(1, sizeof *peer);
    peer->description = pango_font_description_new();
    pango_font_description_set_family(peer->description, family);
    pango_font_description_set_size(peer->description, size);
    /* The default font map belongs to Pango and is not released here; the context made from it is
       the peer's own. */
    peer->context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_context_set_font_description(peer->context, peer->description);
    return peer;
}

/* Resetting the pointer and count leaves an empty peer that can be filled or dropped again. A new
   peer is zeroed by calloc, so the first set_lines passes through here with nothing to release. */
static void drop_layouts(pango_text_peer* peer) {
    for (int i = 0; i < peer->count; ++i) g_object_unref(peer->layouts[i]);
    free(peer->layouts);
    peer->layouts = NULL;
    peer->count = 0;
}

void pango_text_peer_free(pango_text_peer* peer) {
    drop_layouts(peer);
    g_object_unref(peer->context);
    pango_font_description_free(peer->description);
    free(peer);
}

void pango_text_peer_set_lines(pango_text_peer* peer, const char* const* lines, int count) {
    drop_layouts(peer);
    peer->layouts = calloc((size_t)count, sizeof *peer->layouts);
    peer->count = count;
    for (int i = 0; i < count; ++i) {
        peer->layouts[i] = pango_layout_new(peer->context);
        pango_layout_set_text(peer->layouts[i], lines[i], -1);
        int w, h;
        /* Pango computes layouts lazily; asking for the size does that work now instead of during
           the first draw. */
        pango_layout_get_pixel_size(peer->layouts[i], &w, &h);
    }
}

/* Multiplying by 257 spreads 8 bits over Pango's 16-bit range: 0xff becomes 65535 and 0x80 becomes
   0x8080. */
static guint16 channel(uint32_t packed, int shift) { return (guint16)(((packed >> shift) & 0xff) * 257); }

void pango_text_peer_colour(pango_text_peer* peer, int line, int start, int end, uint32_t foreground,
                            uint32_t background) {
    PangoLayout* layout = peer->layouts[line];
    PangoAttrList* attributes = pango_layout_get_attributes(layout);
    /* The list from the layout is borrowed, so it is copied before changing; earlier colours on
       the line are kept. */
    attributes = attributes ? pango_attr_list_copy(attributes) : pango_attr_list_new();
    PangoAttribute* fg = pango_attr_foreground_new(channel(foreground, 0), channel(foreground, 8), channel(foreground, 16));
    fg->start_index = (guint)start;
    fg->end_index = (guint)end;
    /* The list takes ownership of the attribute, so it is not freed separately. */
    pango_attr_list_insert(attributes, fg);
    if (background >> 24) {
        PangoAttribute* bg =
            pango_attr_background_new(channel(background, 0), channel(background, 8), channel(background, 16));
        bg->start_index = (guint)start;
        bg->end_index = (guint)end;
        pango_attr_list_insert(attributes, bg);
    }
    pango_layout_set_attributes(layout, attributes);
    /* The layout holds its own reference by now, so only ours is dropped. */
    pango_attr_list_unref(attributes);
}

void pango_text_peer_draw(pango_text_peer* peer, uint32_t* pixels, int width, int height, int line_height) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data((unsigned char*)pixels, CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < peer->count; ++i) {
        cairo_move_to(cr, 0, (double)i * line_height);
        pango_cairo_show_layout(cr, peer->layouts[i]);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

long pango_text_peer_measure(pango_text_peer* peer, const char* const* lines, int count) {
    PangoLayout* layout = pango_layout_new(peer->context);
    long total = 0;
    for (int i = 0; i < count; ++i) {
        int w, h;
        pango_layout_set_text(layout, lines[i], -1);
        pango_layout_get_pixel_size(layout, &w, &h);
        total += w;
    }
    g_object_unref(layout);
    return total;
}
