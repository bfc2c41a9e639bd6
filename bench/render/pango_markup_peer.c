/*
 * A peer keeps one Cairo surface, one context and one layout alive across calls, so a measuring
 * pass pays for markup parsing, layout and drawing but not for set-up. The surface draws straight
 * into the caller's pixels, which must therefore stay valid until the peer is freed.
 */
#include "bench/render/pango_markup_peer.h"

#include <pango/pangocairo.h>
#include <stdlib.h>

struct pango_markup_peer {
    PangoFontDescription* description;
    cairo_surface_t* surface;
    cairo_t* cr;
    PangoLayout* layout;
};

pango_markup_peer* pango_markup_peer_new(const char* family, int size, uint32_t* pixels, int width, int height) {
    pango_markup_peer* peer = calloc(1, sizeof *peer);
    peer->description = pango_font_description_new();
    pango_font_description_set_family(peer->description, family);
    pango_font_description_set_size(peer->description, size);
    peer->surface =
        cairo_image_surface_create_for_data((unsigned char*)pixels, CAIRO_FORMAT_ARGB32, width, height, width * 4);
    peer->cr = cairo_create(peer->surface);
    peer->layout = pango_cairo_create_layout(peer->cr);
    /* The layout takes its own copy of the description, so the peer still owns this one and frees
       it itself. */
    pango_layout_set_font_description(peer->layout, peer->description);
    return peer;
}

void pango_markup_peer_free(pango_markup_peer* peer) {
    g_object_unref(peer->layout);
    cairo_destroy(peer->cr);
    cairo_surface_destroy(peer->surface);
    pango_font_description_free(peer->description);
    free(peer);
}

long pango_markup_peer_measure_and_draw(pango_markup_peer* peer, const char* const* snippets, int count) {
    long total = 0;
    cairo_set_source_rgb(peer->cr, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        pango_layout_set_markup(peer->layout, snippets[i], -1);
        int w, h;
        /* Asking for the size forces the layout to be computed; the drawing below then reuses it. */
        pango_layout_get_pixel_size(peer->layout, &w, &h);
        total += w;
        /* Showing a layout starts at the current point, so it is set again for each snippet. */
        cairo_move_to(peer->cr, 0, 0);
        pango_cairo_show_layout(peer->cr, peer->layout);
    }
    cairo_surface_flush(peer->surface);
    return total;
}
