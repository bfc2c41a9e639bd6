// Drawing 10,000 themed controls of two nine-patch layers (a background
// and a frame without centre) through the software context into 1280 x 800
// pixels, against GTK 3 drawing as many widgets whose CSS gives the same
// images as background and border image, with gtk_render_background and
// gtk_render_frame into an image surface. And the hit test of a control
// with a warm alpha mask against cairo_in_fill on the same rounded shape.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/ui/bench_setup.h"
#include "bench/ui/gtk_theme_peer.h"
#include "render/texture_functions.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/support/texture_loader_scope.h"
#include "ui/control/draw_control.h"
#include "ui/control/themed_control.h"

namespace {

// Times two pairs of benchmarks, and each pair works on the same input: positions() places the
// controls for both drawing runs, and probes() picks the points for both hit tests. Textures,
// trees, styles and shapes are made before the timed loop and given back after it, so a pass holds
// only drawing or only hit tests. The toolkit runs open a texture_loader_scope first and release
// their textures last, once nothing that uses them is left.
int const control_count = 10000, surface_width = 1280, surface_height = 800;
double const control_width = 64, control_height = 32;
int const image_side = 16;

// Two 16 x 16 images: a background gradient and a frame ring 4 pixels wide.
struct images {
    // Both images are stored row by row, pixel (x, y) at y * 16 + x. The shade depends on x alone
    // and runs from 0x80 to 0x80 + 15 * 4 = 0xbc, so it stays within one byte when shifted into
    // place.
    images() : background(image_side * image_side), frame(image_side * image_side) {
        for (int y = 0; y < image_side; ++y) {
            for (int x = 0; x < image_side; ++x) {
                uint32_t const shade = static_cast<uint32_t>(0x80 + x * 4);
                background[y * image_side + x] = 0xff000000u | shade << 16 | shade << 8 | 0x90;
                // The ring covers 0 to 3 and 12 to 15 on each axis and leaves 8 x 8 zero pixels
                // inside. Its width must stay equal to the margins of 4 and the border-image
                // slices of 4 below.
                bool const ring = x < 4 || y < 4 || x >= image_side - 4 || y >= image_side - 4;
                frame[y * image_side + x] = ring ? 0xc0203040u : 0;
            }
        }
    }
    std::vector<uint32_t> background, frame;
};

// Returns x and y in turn, control i at 2 * i and 2 * i + 1, on a grid of 100 by 100. Steps of 12
// and 7 are smaller than a 64 x 32 control, so neighbours overlap and most pixels are drawn many
// times. The last control starts at (1188, 693) and ends at (1252, 725), still inside the surface.
std::vector<double> positions() {
    std::vector<double> xy;
    for (int i = 0; i < control_count; ++i) {
        xy.push_back((i % 100) * 12.0);
        xy.push_back((i / 100) * 7.0);
    }
    return xy;
}

void toolkit_themed_controls(benchmark::State& state) {
    texture_loader_scope scope;
    images const pictures;
    uint32_t const background =
        px_create_texture_from_pixels(image_side, image_side, image_side, true, pictures.background.data());
    uint32_t const frame = px_create_texture_from_pixels(image_side, image_side, image_side, true, pictures.frame.data());
    SP<control> root(new control);
    root->set_frame({0, 0, double(surface_width), double(surface_height)});
    std::vector<double> const xy = positions();
    for (int i = 0; i < control_count; ++i) {
        SP<themed_control> c(new themed_control);
        // The frame takes edges, not a size: control 101 gets {12, 7, 76, 39}.
        c->set_frame({xy[2 * i], xy[2 * i + 1], xy[2 * i] + control_width, xy[2 * i + 1] + control_height});
        texture_box& below = c->writable_layer<0>();
        below.set_texture(background);
        below.set_inner_margin({4, 4, 4, 4});
        below.set_opacity(1);
        texture_box& above = c->writable_layer<1>();
        above.set_texture(frame);
        above.set_inner_margin({4, 4, 4, 4});
        // The centre of the frame image is all zero, and the border-image of the peer has no
        // "fill", so both sides leave the middle out.
        above.set_draw_center(false);
        above.set_opacity(1);
        // The tree must hold the control from here on, because c gives up its reference at the end
        // of each round.
        root->add_child(c.get());
    }
    uint32_t const target = px_create_texture(surface_width, surface_height, true);
    auto context = px_create_texture_render_context(target, 1);
    for (auto _ : state) {
        draw_control(context.get(), root.get(), root->bounds());
        benchmark::ClobberMemory();
    }
    // The order matters: first the context that draws into the target, then the controls whose
    // layers name the textures, and only then the textures.
    context.reset();
    root = nullptr;
    for (uint32_t slot : {target, background, frame}) px_release_texture(slot);
}

void gtk_themed_widgets(benchmark::State& state) {
    if (!gtk_ready()) {
        state.SkipWithError(("GTK cannot start: " + rig()->error()).c_str());
        return;
    }
    images pictures;
    // Declared before the style is made, so the images stay on disk until the function returns.
    test_support::temporary_folder folder;
    std::string const background = folder.path() + "/background.png", frame = folder.path() + "/frame.png";
    if (!gtk_peer_write_png(background.c_str(), pictures.background.data(), image_side, image_side) ||
        !gtk_peer_write_png(frame.c_str(), pictures.frame.data(), image_side, image_side)) {
        state.SkipWithError("cannot write the images");
        return;
    }
    // The border is as wide as the slices, so the ring keeps its thickness of 4 pixels; the
    // transparent colour and the absent shadow keep other theme drawing out of the measurement.
    std::string const css = "button { background-image: url(\"file://" + background +
                            "\"); background-size: 100% 100%; background-color: transparent; box-shadow: none; "
                            "border-style: solid; border-width: 4px; border-image: url(\"file://" +
                            frame + "\") 4 4 4 4 stretch; }";
    void* style = gtk_peer_make_themed_style(css.c_str());
    std::vector<uint32_t> pixels(static_cast<std::size_t>(surface_width) * surface_height);
    std::vector<double> const xy = positions();
    for (auto _ : state) {
        gtk_peer_draw_themed(style, pixels.data(), surface_width, surface_height, xy.data(), control_count,
                             control_width, control_height);
        benchmark::ClobberMemory();
    }
    gtk_peer_free_themed_style(style);
}

// One pass makes 1,000 tests, so a pass of 20 microseconds means 20 nanoseconds a test.
int const shape_width = 120, shape_height = 60, probe_count = 1000;
double const shape_radius = 20;

// The fixed seed gives both hit tests the same points, and so the same mix of hits and misses.
std::vector<double> probes() {
    std::mt19937 random(65);
    std::uniform_real_distribution<double> x(0, shape_width), y(0, shape_height);
    std::vector<double> xy;
    for (int i = 0; i < probe_count; ++i) {
        xy.push_back(x(random));
        xy.push_back(y(random));
    }
    return xy;
}

void toolkit_hit_test_warm_mask(benchmark::State& state) {
    texture_loader_scope scope;
    std::vector<uint32_t> shape(static_cast<std::size_t>(shape_width) * shape_height);
    cairo_peer_draw_shape(shape.data(), shape_width, shape_height, shape_radius);
    uint32_t const slot = px_create_texture_from_pixels(shape_width, shape_height, shape_width, true, shape.data());
    SP<themed_control> c(new themed_control);
    // The frame has the size of the texture and starts at the origin, so a probe means the same
    // point here as in the cairo shape.
    c->set_frame({0, 0, double(shape_width), double(shape_height)});
    c->writable_layer<0>().set_texture(slot);
    c->writable_layer<0>().set_opacity(1);
    c->set_hit_test_level(0.5f);
    // Must follow the texture, opacity and level settings, so that the loop finds the mask already
    // made for them.
    c->contains_point(1, 1);  // draws the mask
    std::vector<double> const xy = probes();
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < probe_count; ++i) hits += c->contains_point(xy[2 * i], xy[2 * i + 1]);
        // Using the sum keeps the compiler from dropping the tests.
        benchmark::DoNotOptimize(hits);
    }
    c = nullptr;
    px_release_texture(slot);
}

void cairo_in_fill_shape(benchmark::State& state) {
    void* shape = cairo_peer_make_shape(shape_width, shape_height, shape_radius);
    std::vector<double> const xy = probes();
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < probe_count; ++i) hits += cairo_peer_in_fill(shape, xy[2 * i], xy[2 * i + 1]);
        benchmark::DoNotOptimize(hits);
    }
    cairo_peer_free_shape(shape);
}

}  // namespace

BENCHMARK(toolkit_themed_controls)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });
BENCHMARK(gtk_themed_widgets)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 15); });
BENCHMARK(toolkit_hit_test_warm_mask)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(cairo_in_fill_shape)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
