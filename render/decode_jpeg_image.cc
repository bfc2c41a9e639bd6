#include <setjmp.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <vector>

#include "render/decode_image.h"
#include "render/image_decoders.h"

namespace {

struct error_manager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void on_error(j_common_ptr info) { longjmp(reinterpret_cast<error_manager*>(info->err)->jump, 1); }
void on_message(j_common_ptr) {}

// Kept out of the frame that holds anything with a destructor, since a
// decoder error jumps out of it.
bool read_scanlines(jpeg_decompress_struct* info, error_manager* errors, unsigned char const* data, size_t size,
                    std::vector<uint32_t>* pixels, std::vector<unsigned char>* cmyk_rows, int* channels) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    // Colour images come out as blue, green, red, opaque alpha bytes:
    // ARGB words, with no pass of our own.
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(info);
    // Large images stay here too, up to the fallback's limit.
    if (uint64_t(info->output_width) * info->output_height > fallback_pixel_limit) return false;
    jpeg_start_decompress(info);
    *channels = info->output_components;
    if (info->output_components != 4) return false;
    size_t stride = size_t(info->output_width) * 4;
    pixels->resize(size_t(info->output_width) * info->output_height);
    unsigned char* block = reinterpret_cast<unsigned char*>(pixels->data());
    if (cmyk) {
        cmyk_rows->resize(stride * info->output_height);
        block = cmyk_rows->data();
    }
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = block + stride * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

bool decode_jpeg_image(unsigned char const* data, size_t size, decoded_image* out) {
    jpeg_decompress_struct info{};
    error_manager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.output_message = on_message;
    std::vector<uint32_t> pixels;
    std::vector<unsigned char> rows;
    int channels = 0;
    bool ok = read_scanlines(&info, &errors, data, size, &pixels, &rows, &channels);
    int32_t width = static_cast<int32_t>(info.output_width), height = static_cast<int32_t>(info.output_height);
    bool inverted = info.saw_Adobe_marker;
    bool cmyk = info.out_color_space == JCS_CMYK;
    jpeg_destroy_decompress(&info);
    if (!ok || channels != 4) return false;
    out->width = width;
    out->height = height;
    out->has_alpha = false;
    out->pixels = std::move(pixels);
    if (!cmyk) return true;
    unsigned char const* in = rows.data();
    for (uint32_t& pixel : out->pixels) {
        uint32_t r, g, b;
        {
            // Adobe writes CMYK inverted; either way the ink multiplies away
            // from white.
            uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
            if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            r = c * k / 255, g = m * k / 255, b = y * k / 255;
        }
        pixel = 0xff000000u | r << 16 | g << 8 | b;
        in += channels;
    }
    return true;
}
