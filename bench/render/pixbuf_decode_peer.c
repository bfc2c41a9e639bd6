/*
 * Decoding counts as successful only if writing, closing and fetching the pixbuf all succeed;
 * releasing the loader also releases its pixbuf.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "bench/render/pixbuf_decode_peer.h"

int pixbuf_peer_decode(unsigned char const* data, size_t size) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    int ok = gdk_pixbuf_loader_write(loader, data, size, NULL) && gdk_pixbuf_loader_close(loader, NULL) &&
             gdk_pixbuf_loader_get_pixbuf(loader) != NULL;
    g_object_unref(loader);
    return ok;
}
