#pragma once
/* gdk-pixbuf decoding encoded bytes into a pixbuf, the decode benchmark's
   peer. Returns 0 when it has no loader for them. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
int pixbuf_peer_decode(unsigned char const* data, size_t size);
#ifdef __cplusplus
}
#endif
