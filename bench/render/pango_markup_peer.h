#pragma once
/* One-line snippets of Pango markup, each measured and drawn by Pango and
   PangoCairo themselves. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
typedef struct pango_markup_peer pango_markup_peer;

/* A font of the family at the size in Pango units (points times 1024),
   drawing onto ARGB32 pixels. */
pango_markup_peer* pango_markup_peer_new(const char* family, int size, uint32_t* pixels, int width, int height);
void pango_markup_peer_free(pango_markup_peer* peer);
/* Sets each snippet with pango_layout_set_markup, takes its pixel size and
   shows it at the top left; the sum of the widths. */
long pango_markup_peer_measure_and_draw(pango_markup_peer* peer, const char* const* snippets, int count);
#ifdef __cplusplus
}
#endif
