/*
 * Decodes a GIF held in memory through giflib and paints its first frame onto a clear canvas the
 * size of the logical screen. giflib pulls its bytes through a callback that advances a cursor
 * over the caller's buffer, and the palette indices it unpacks are then turned into ARGB words.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "render/decode_image.h"
#include "render/image_decoders.h"

namespace {

struct memory_reader {
    unsigned char const* data;
    size_t size;
    size_t position;
};

int read_memory(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<memory_reader*>(gif->UserData);
    // Near the end of the data this returns fewer bytes than asked for, which is how giflib learns
    // that the input ran out.
    size_t n = std::min<size_t>(static_cast<size_t>(count), reader->size - reader->position);
    std::memcpy(out, reader->data + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

}  // namespace

// The first frame over a transparent canvas of the screen's size.
bool decode_gif_image(unsigned char const* data, size_t size, decoded_image* out) {
    memory_reader reader{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read_memory, &error);
    if (!gif) return false;
    bool ok = false;
    int32_t width = gif->SWidth, height = gif->SHeight;
    // The screen size is checked before DGifSlurp, which unpacks the whole file, every frame
    // included.
    if (width > 0 && height > 0 && uint64_t(width) * height <= fallback_pixel_limit && DGifSlurp(gif) == GIF_OK &&
        gif->ImageCount > 0) {
        SavedImage const& frame = gif->SavedImages[0];
        // A frame's own colour map wins over the screen's; a file may have neither, hence the null
        // test below.
        ColorMapObject const* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock control{};
        // Matches no index, so a frame without a graphics control block has no transparent colour.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        if (map && frame.RasterBits) {
            out->pixels.assign(size_t(width) * height, 0);
            GifImageDesc const& d = frame.ImageDesc;
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    int cx = d.Left + x, cy = d.Top + y;
                    // A frame may reach past the screen; the parts outside are dropped.
                    if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                    int index = frame.RasterBits[size_t(y) * d.Width + x];
                    if (index == control.TransparentColor || index >= map->ColorCount) continue;
                    GifColorType const& c = map->Colors[index];
                    // Painted pixels are fully opaque and the others stay 0, so the words are
                    // already premultiplied.
                    out->pixels[size_t(cy) * width + cx] = 0xff000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
                }
            }
            out->width = width;
            out->height = height;
            // Transparent indices, indices past the colour map and a frame
            // smaller than the screen all leave pixels clear.
            out->has_alpha = std::any_of(out->pixels.begin(), out->pixels.end(), [](uint32_t p) { return p >> 24 != 255; });
            ok = true;
        }
    }
    DGifCloseFile(gif, &error);
    return ok;
}
