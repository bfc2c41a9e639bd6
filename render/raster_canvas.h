#pragma once
// The raster layer under the software render context: Cairo drawing into
// the caller's premultiplied ARGB32 pixels, reached through the bound Cairo
// table. It knows paths, paints, images and clips, nothing of the logical
// coordinates above it.

#include <cstdint>
#include <vector>

#include "render/geometry.h"
#include "render/raster_path.h"
#include "render/render_context.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

// A Cairo image surface over a pixel block it does not own (the owner keeps
// the pixels alive as long as the image).
class raster_image {
public:
    raster_image() = default;
    raster_image(uint32_t* pixels, int32_t width, int32_t height, int32_t stride_bytes);
    ~raster_image();
    raster_image(raster_image&& other) noexcept;
    raster_image& operator=(raster_image&& other) noexcept;
    raster_image(raster_image const&) = delete;
    raster_image& operator=(raster_image const&) = delete;

    explicit operator bool() const { return surface != nullptr; }
    cairo_surface_t* cairo_surface() const { return surface; }
    int32_t width() const { return image_width; }
    int32_t height() const { return image_height; }
    uint32_t const* pixels() const { return image_pixels; }
    int32_t stride_bytes() const { return image_stride; }
    // A pattern over the pixels of the rectangle, which must lie inside:
    // made on first use and kept with the image (a few at most), since a
    // nine-patch draws the same cells again and again. The image owns it;
    // its extend, filter and matrix are the caller's to set before use.
    cairo_pattern_t* sub_image_pattern(int32_t x, int32_t y, int32_t width, int32_t height) const;

private:
    struct kept_pattern {
        int32_t x, y, width, height;
        cairo_pattern_t* pattern;
    };
    void drop_patterns() const;

    cairo_surface_t* surface = nullptr;
    int32_t image_width = 0;
    int32_t image_height = 0;
    uint32_t* image_pixels = nullptr;
    int32_t image_stride = 0;  // bytes
    mutable std::vector<kept_pattern> kept;
};

enum class raster_join { miter, round };
enum class raster_style { fill, stroke, stroke_and_fill };

struct raster_paint {
    uint32_t argb = 0xff000000u;  // ARGB word, not premultiplied
    raster_style style = raster_style::fill;
    bool antialias = true;
    double stroke_width = 1;
    raster_join join = raster_join::miter;
    std::vector<double> dash;  // on, off, ...; empty for solid
    double dash_phase = 0;
};

class raster_canvas {
public:
    explicit raster_canvas(pixel_buffer const& target);
    ~raster_canvas();
    raster_canvas(raster_canvas const&) = delete;
    raster_canvas& operator=(raster_canvas const&) = delete;

    // Replaces the clip with the rectangle.
    void replace_clip(int_rect const& clip);
    // Intersects the clip with the path, anti-aliased.
    void intersect_clip(raster_path const& path);
    void intersect_clip(rect const& r);

    void draw_path(raster_path const& path, raster_paint const& paint);
    void draw_rect(rect const& r, raster_paint const& paint);
    void draw_line(vec2 from, vec2 to, raster_paint const& paint);
    // src (in image pixels) drawn into dst, bilinear, sampling nothing
    // outside src.
    void draw_image_rect(raster_image const& image, rect const& src, rect const& dst, double alpha);
    // The pixels under src tiled over dst, src's corner at dst's corner.
    void fill_rect_tiled(raster_image const& image, rect const& src, rect const& dst, double alpha);
    // The whole clip painted with a two-stop linear gradient, flat beyond
    // both ends.
    void paint_linear_gradient(vec2 p1, uint32_t argb1, vec2 p2, uint32_t argb2);

private:
    void set_source(uint32_t argb);
    void add_path(raster_path const& path);
    // Paints the pattern inside dst.
    void paint_pattern_in(cairo_pattern_t* pattern, rect const& dst, double alpha);
    // The whole pixels under src as a pattern with the extend mode (a
    // cairo_extend_t), each device pixel of dst stepping (fx, fy) in it.
    void paint_sub_image(raster_image const& image, rect const& src, rect const& dst, int extend, double fx,
                         double fy, double alpha);
    // Blends src into dst when Cairo would copy its pixels one to one;
    // false, having drawn nothing, when it would not.
    bool blend_unscaled(raster_image const& image, rect const& src, rect const& dst);
    // Gives Cairo the clip box when the box has changed since Cairo last drew.
    void bring_cairo_clip_up();

    pixel_buffer target;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // The clip while it is a rectangle of whole pixels inside the target.
    int_rect clip_box;
    bool clip_is_box = true;
    // Cairo's clip lags clip_box until bring_cairo_clip_up.
    bool cairo_clip_behind = true;
};
