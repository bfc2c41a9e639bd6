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
    if (count > stream->size - stream->position) png_error(png, "read error in read_memory_stream");
    std::memcpy(out, stream->data + stream->position, count);
    stream->position += count;
}

void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// Buffers live in the caller, so that a libpng error jumping out of
// read_rows skips no destructor.
struct png_buffers {
    std::vector<unsigned char> image;
    std::vector<png_bytep> rows;
    int channels = 0;
};

bool read_rows(png_structp png, png_infop info, memory_stream* stream, png_buffers* buffers) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, stream, read_memory_stream);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || uint64_t(width) * height > png_pixel_limit) return false;
    int colour_type = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4)) return false;
    size_t row_bytes = png_get_rowbytes(png, info);
    buffers->channels = channels;
    buffers->image.resize(row_bytes * height);
    buffers->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) buffers->rows[y] = buffers->image.data() + y * row_bytes;
    png_read_image(png, buffers->rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool convert(png_structp png, png_infop info, png_buffers const& buffers, decoded_png* out) {
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    int channels = buffers.channels;
    bool has_alpha = channels == 4;
    int32_t stride = static_cast<int32_t>((width * 4 + 15) / 16 * 16);
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[size_t(stride / 4) * height]());
    auto const& rows = buffers.rows;
    for (png_uint_32 y = 0; y < height; ++y) {
        unsigned char const* in = rows[y];
        uint32_t* dst = pixels.get() + size_t(y) * (stride / 4);
        for (png_uint_32 x = 0; x < width; ++x, in += channels) {
            dst[x] = premultiplied_argb(in[0], in[1], in[2], has_alpha ? in[3] : 255);
        }
    }
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    out->stride = stride;
    out->has_alpha = has_alpha;
    out->pixels = std::move(pixels);
    return true;
}

}  // namespace

bool decode_png(unsigned char const* data, size_t size, decoded_png* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    memory_stream stream{data, size, 0};
    png_buffers buffers;
    bool ok = info && read_rows(png, info, &stream, &buffers) && convert(png, info, buffers, out);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) log_helper() << "invalid file";
    return ok;
}
