#pragma once
/* Lines of text laid out and drawn by Pango and PangoCairo themselves. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
typedef struct pango_text_peer pango_text_peer;

/* A font of the family at the size in Pango units (points times 1024). */
pango_text_peer* pango_text_peer_new(const char* family, int size);
void pango_text_peer_free(pango_text_peer* peer);
/* Lays the lines out once; pango_text_peer_draw shows those layouts. */
void pango_text_peer_set_lines(pango_text_peer* peer, const char* const* lines, int count);
/* Colours bytes [start, end) of line `line` of the last set_lines: the
   foreground, and the background when its alpha is not 0 (both packed, red
   in the low byte). */
void pango_text_peer_colour(pango_text_peer* peer, int line, int start, int end, uint32_t foreground,
                            uint32_t background);
/* Each line with pango_cairo_show_layout onto an ARGB32 surface over the
   pixels, one line_height below the last. */
void pango_text_peer_draw(pango_text_peer* peer, uint32_t* pixels, int width, int height, int line_height);
/* The sum of pango_layout_get_pixel_size widths of the lines, each set as
   the text of one layout. */
long pango_text_peer_measure(pango_text_peer* peer, const char* const* lines, int count);
#ifdef __cplusplus
}
#endif
