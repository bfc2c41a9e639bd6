/*
 * Decodes a PNG from memory with libpng, steering every accepted colour type to 8-bit,
 * four-channel rows, and then premultiplies them in place. decode_png owns the libpng structures
 * and the buffers, read_rows makes the libpng calls that can fail on bad data, and finish runs
 * only after it succeeds. Errors travel by longjmp, so the order of calls and the place where
 * buffers live both matter.
 */
#include "render/decode_png.h"

#include <png.h>
#include <setjmp.h>

#include <cstring>
#include <vector>

#include "core/log.h"
#include "render/premultiply.h"

namespace {

struct memory_stream {
    unsigned char const* data;
    size_t size;
    size_t position;
};

void read_memory_stream(png_structp png, png_bytep out, png_size_t count) {
    auto* stream = static_cast<memory_stream*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when enough bytes remain.
    if (count > stream->size - stream->position) png_error(png, "read error in read_memory_stream");
    std::memcpy(out, stream->data + stream->position, count);
    stream->position += count;
}

// libpng requires an error handler not to return; this one lands at the setjmp in read_rows.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// Buffers live in the caller, so that a libpng error jumping out of
// read_rows skips no destructor. libpng writes the rows straight into the
// pixel block as blue, green, red, alpha bytes: ARGB words.
struct png_buffers {
    std::unique_ptr<uint32_t[]> pixels;
    std::vector<png_bytep> rows;
    bool has_alpha = false;
};

bool read_rows(png_structp png, png_infop info, memory_stream* stream, uint64_t pixel_limit, png_buffers* buffers) {
    // Must come before the other libpng calls here, since an error in them jumps back to this
    // point.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, stream, read_memory_stream);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || uint64_t(width) * height > pixel_limit) return false;
    int colour_type = png_get_color_type(png, info);
    // Transparency can come from an alpha channel or from a tRNS chunk, which palette, grey and
    // RGB images may carry.
    bool has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Images without transparency get an opaque fourth byte, so that each pixel still fills one
    // word.
    if (!has_alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transformations requested above; the depth, channel and row size queried next
    // describe the converted output.
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 || png_get_rowbytes(png, info) != width * 4)
        return false;
    // Words per row, rounded up to 16 bytes: a width of 5 needs 20 bytes and gets 32, or 8 words.
    size_t stride_words = (size_t(width) * 4 + 15) / 16 * 4;
    buffers->has_alpha = has_alpha;
    buffers->pixels.reset(new uint32_t[stride_words * height]);
    buffers->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        buffers->rows[y] = reinterpret_cast<png_bytep>(buffers->pixels.get() + y * stride_words);
    // Reads the whole image, all passes of an interlaced one included, which is why every row
    // pointer is set beforehand.
    png_read_image(png, buffers->rows.data());
    png_read_end(png, nullptr);
    return true;
}

void finish(png_structp png, png_infop info, png_buffers* buffers, decoded_png* out) {
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // The same rounding as in read_rows, but in bytes; the two must agree or rows would be found
    // at the wrong place.
    int32_t stride = static_cast<int32_t>((width * 4 + 15) / 16 * 16);
    if (buffers->has_alpha) {
        for (png_uint_32 y = 0; y < height; ++y) {
            uint32_t* row = buffers->pixels.get() + size_t(y) * (stride / 4);
            for (png_uint_32 x = 0; x < width; ++x) {
                uint32_t p = row[x];
                // Opaque pixels are skipped, since premultiplying would not change them.
                if (p >> 24 != 255) row[x] = premultiplied_argb(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff, p >> 24);
            }
        }
    }
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    out->stride = stride;
    out->has_alpha = buffers->has_alpha;
    out->pixels = std::move(buffers->pixels);
}

}  // namespace

bool decode_png(unsigned char const* data, size_t size, decoded_png* out, uint64_t pixel_limit) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    memory_stream stream{data, size, 0};
    png_buffers buffers;
    bool ok = info && read_rows(png, info, &stream, pixel_limit, &buffers);
    // finish asks info for the size, so it must run before the structures are destroyed. On
    // failure out is left as it was.
    if (ok) finish(png, info, &buffers, out);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) log_helper() << "invalid file";
    return ok;
}
