#pragma once
/* Twenty bordered and twenty rounded rectangles drawn by Cairo itself. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
void cairo_peer_draw_shapes(uint32_t* pixels, int width, int height);
#ifdef __cplusplus
}
#endif
