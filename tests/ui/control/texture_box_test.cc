// Texture boxes drawn through the software context against pycairo drawing
// the same nine cells of the same PNG, their texture uses and setters, and
// the picture a simple texture control takes of another control.

#include "ui/control/texture_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "render/decode_image.h"
#include "render/texture_functions.h"
#include "render/ui_scale.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/support/texture_loader_scope.h"
#include "ui/control/simple_texture_control.h"

namespace {

// Makes a 16 x 12 PNG with a different colour in every pixel and a
// translucent band, prints it in hex, then draws each case of standard
// input as the box's nine cells: a sub-image padded (or repeated) at its
// edges, bilinear, clipped to the cell, painted with the box's alpha.
char const* const nine_patch_reference = R"(
import cairo, io, math, sys

W, H = 16, 12
png = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
data = png.get_data()
stride = png.get_stride()
for y in range(H):
    for x in range(W):
        a = 128 if y in (5, 6) else 255
        r, g, b = (x * 16) & 255, (y * 21) & 255, 255 - x * 8
        pm = [(c * a + 127) // 255 for c in (b, g, r)]
        data[y * stride + 4 * x: y * stride + 4 * x + 4] = bytes(pm + [a])
png.mark_dirty()
out = io.BytesIO()
png.write_to_png(out)
print(out.getvalue().hex())
image = cairo.ImageSurface.create_from_png(io.BytesIO(out.getvalue()))

def round_px(v):
    c = 0.4999999999999998
    return math.ceil(v - c) if v < 0 else math.floor(v + c)

def cell(cr, src, dst, repeat, alpha):
    if src[2] <= src[0] or src[3] <= src[1] or dst[2] <= dst[0] or dst[3] <= dst[1]: return
    sx0, sy0 = max(0, math.floor(src[0])), max(0, math.floor(src[1]))
    sx1, sy1 = min(W, math.ceil(src[2])), min(H, math.ceil(src[3]))
    if sx1 <= sx0 or sy1 <= sy0: return
    sub = image.create_for_rectangle(sx0, sy0, sx1 - sx0, sy1 - sy0)
    p = cairo.SurfacePattern(sub)
    p.set_extend(cairo.EXTEND_REPEAT if repeat else cairo.EXTEND_PAD)
    p.set_filter(cairo.FILTER_BILINEAR)
    fx = 1 if repeat else (src[2] - src[0]) / (dst[2] - dst[0])
    fy = 1 if repeat else (src[3] - src[1]) / (dst[3] - dst[1])
    p.set_matrix(cairo.Matrix(fx, 0, 0, fy, src[0] - sx0 - dst[0] * fx, src[1] - sy0 - dst[1] * fy))
    cr.save()
    cr.rectangle(dst[0], dst[1], dst[2] - dst[0], dst[3] - dst[1])
    cr.clip()
    cr.set_source(p)
    cr.paint_with_alpha(alpha)
    cr.restore()

for line in sys.stdin:
    f = line.split()
    tw, th = int(f[0]), int(f[1])
    scale, ui = float(f[2]), float(f[3])
    box = [float(v) for v in f[4:8]]
    m = [float(v) for v in f[8:12]]
    centre, repeat, alpha = f[12] == '1', f[13] == '1', int(f[14]) / 255
    target = cairo.ImageSurface(cairo.FORMAT_ARGB32, tw, th)
    cr = cairo.Context(target)
    dev = lambda v: v * scale
    if m == [0, 0, 0, 0]:
        cell(cr, [0, 0, W, H], [dev(v) for v in box], repeat, alpha)
    else:
        ins = [round_px(v * ui * scale) / scale for v in m]
        xs = [box[0], box[0] + ins[0], box[2] - ins[2], box[2]]
        ys = [box[1], box[1] + ins[1], box[3] - ins[3], box[3]]
        us = [0, m[0], W - m[2], W]
        vs = [0, m[1], H - m[3], H]
        for i in range(3):
            for j in range(3):
                if i == 1 and j == 1 and not centre: continue
                cell(cr, [us[j], vs[i], us[j + 1], vs[i + 1]],
                     [dev(xs[j]), dev(ys[i]), dev(xs[j + 1]), dev(ys[i + 1])], repeat, alpha)
    target.flush()
    d = target.get_data()
    print(' '.join('%08x' % int.from_bytes(d[y * target.get_stride() + 4 * x:][:4], 'little')
                   for y in range(th) for x in range(tw)))
)";

struct texture_box_test : ::testing::Test {
    texture_loader_scope textures;
    // Refers into the member above, which has to be declared first so that it exists when the
    // reference is bound.
    texture_loader& loader = textures.loader;
};

// The box is in units, which scale turns into target pixels, while ui enlarges the margins alone.
// A margin of all zeros means that the whole image is drawn as a single cell.
struct nine_patch_case {
    double scale, ui;
    rect box;
    rect margin;
    bool centre = true, repeat = false;
    uint32_t tint = 0xffffffffu;
    float opacity = 1;
};

TEST_F(texture_box_test, nine_cells_match_pycairo) {
    // Tries the import first, so a machine without pycairo skips the comparison instead of failing
    // in the script.
    if (test_support::run_command({"python3", "-c", "import cairo"}).exit_status != 0) {
        GTEST_SKIP() << "pycairo is missing";
    }
    // In the second case the margin of 4 becomes 4 * 1.5 = 6 units, so the 38 x 27 box keeps a 26
    // x 15 centre, filled from the 8 x 4 texels between the margins of the 16 x 12 image. The last
    // case stretches the whole image to 31 x 23 in one cell.
    std::vector<nine_patch_case> const cases = {
        {1, 1, {2, 3, 40, 30}, {4, 4, 4, 4}},
        {1, 1.5, {2, 3, 40, 30}, {4, 4, 4, 4}},
        {2, 1, {2, 3, 40, 30}, {4, 4, 4, 4}},
        {1.5, 1, {2.5, 3.25, 37.75, 28.5}, {3, 4, 5, 2}},
        {1, 1, {2, 3, 40, 30}, {4, 4, 4, 4}, false},
        {1, 1, {2, 3, 44, 34}, {4, 4, 4, 4}, true, true},
        {1, 1, {1, 1, 41, 31}, {}, true, true},
        {1, 1, {2, 3, 40, 30}, {4, 4, 4, 4}, true, false, 0x80ffffffu, 0.5f},
        {1, 1, {0, 0, 31, 23}, {}},
    };
    std::ostringstream input;
    struct drawn {
        int width, height;
        std::vector<uint32_t> pixels;
    };
    std::vector<drawn> ours;
    std::string png_hex;
    // The PNG comes first, from a run of its own, so that the texture is made
    // from exactly the bytes the reference reads.
    {
        std::istringstream made(test_support::run_python(nine_patch_reference, ""));
        ASSERT_TRUE(made >> png_hex);
    }
    std::vector<unsigned char> png;
    // Two hex digits make one byte; testing i + 1 keeps substr from reading a lone last digit as a
    // byte.
    for (std::size_t i = 0; i + 1 < png_hex.size(); i += 2) {
        png.push_back(static_cast<unsigned char>(std::stoi(png_hex.substr(i, 2), nullptr, 16)));
    }
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    bool has_alpha = false;
    ASSERT_TRUE(decode_image(png.data(), png.size(), &pixels, &width, &height, &has_alpha));
    uint32_t const slot = px_create_texture_from_pixels(width, height, width, true, pixels.data());

    for (nine_patch_case const& k : cases) {
        // The scale is global, so the old value is kept and put back after the case has drawn;
        // otherwise it would leak into the next case and into other tests.
        double const previous_scale = set_ui_scale(k.ui);
        // 48 x 36 units hold the largest box, which ends at 44 and 34, and leave untouched pixels
        // around it, so painting outside the box is caught as well. At scale 1.5 the target is 72
        // x 54 pixels.
        int const w = static_cast<int>(std::ceil(48 * k.scale)), h = static_cast<int>(std::ceil(36 * k.scale));
        uint32_t const target = px_create_texture(w, h, true);
        auto context = px_create_texture_render_context(target, k.scale);
        texture_box box;
        box.set_texture(slot);
        box.set_tint(packed_color{k.tint});
        box.set_opacity(k.opacity);
        box.set_inner_margin(k.margin);
        box.set_draw_center(k.centre);
        box.set_repeat(k.repeat);
        box.draw(context.get(), k.box);
        pixel_buffer read;
        ASSERT_TRUE(context->get_pixel_buffer(&read));
        drawn d{w, h, {}};
        // Rows are copied one by one because the stride may be larger than the width. The copy is
        // made while the context still exists, as the buffer's pixels are reached through a
        // pointer obtained from it.
        for (int y = 0; y < h; ++y) d.pixels.insert(d.pixels.end(), read.pixels + y * read.stride, read.pixels + y * read.stride + w);
        ours.push_back(std::move(d));
        context.reset();
        px_release_texture(target);
        set_ui_scale(previous_scale);
        // The script takes one alpha from 0 to 255, so tint and opacity are combined here: 0x80 is
        // 128, times 0.5 gives 64. The other cases give 255.
        uint32_t const alpha = static_cast<uint32_t>(static_cast<float>(k.tint >> 24) * k.opacity);
        // The order must match the indices the script reads, f[0] to f[14]. The two bools print as
        // 1 or 0, which the script compares with the text '1'.
        input << w << ' ' << h << ' ' << k.scale << ' ' << k.ui << ' ' << k.box.x0 << ' ' << k.box.y0 << ' '
              << k.box.x1 << ' ' << k.box.y1 << ' ' << k.margin.x0 << ' ' << k.margin.y0 << ' ' << k.margin.x1 << ' '
              << k.margin.y1 << ' ' << k.centre << ' ' << k.repeat << ' ' << alpha << '\n';
    }
    px_release_texture(slot);

    std::istringstream reference(test_support::run_python(nine_patch_reference, input.str()));
    std::string again;
    // Each run of the script prints the PNG before any pixels, so this word has to be taken off
    // the stream before the loop below reads colours.
    ASSERT_TRUE(reference >> again);
    EXPECT_EQ(again, png_hex) << "the script makes the same PNG each run";
    for (std::size_t c = 0; c < cases.size(); ++c) {
        int differing = 0, worst = 0, painted = 0;
        for (uint32_t ours_pixel : ours[c].pixels) {
            // The script prints pixels row by row, left to right, the order in which ours were
            // stored, so one word is read for each of our pixels.
            std::string word;
            ASSERT_TRUE(reference >> word) << "case " << c;
            uint32_t const theirs = static_cast<uint32_t>(std::stoul(word, nullptr, 16));
            if (ours_pixel >> 24) ++painted;
            int most = 0;
            // Compares the four 8-bit channels one at a time and keeps the largest difference;
            // comparing whole words would make a difference of 1 in alpha look huge.
            for (int shift = 0; shift < 32; shift += 8) {
                most = std::max(most, std::abs(int(ours_pixel >> shift & 0xff) - int(theirs >> shift & 0xff)));
            }
            if (most) ++differing;
            worst = std::max(worst, most);
        }
        // Two steps out of 255 are allowed in a channel, which leaves room for the two renderers
        // to round differently while a misplaced cell would still show.
        EXPECT_LE(worst, 2) << "case " << c << ": " << differing << " pixels differ";
        // Two blank images would agree perfectly, so the case must also have painted more than 100
        // pixels that are not fully transparent.
        EXPECT_GT(painted, 100) << "case " << c << " drew something";
    }
}

TEST_F(texture_box_test, what_is_drawn_and_when_the_owner_hears) {
    recording_render_context log;
    texture_box box;
    box.set_inner_margin({4, 4, 4, 4});
    box.set_opacity(1);
    // The insets of 4 and 4 need 8 units, so 7.9 is too small, first across and then down.
    box.draw(&log, {0, 0, 7.9, 20});
    box.draw(&log, {0, 0, 20, 7.9});
    EXPECT_TRUE(log.log.empty()) << "smaller than its insets: nothing at all";
    box.set_inner_margin({NAN, 0, 0, 0});
    box.draw(&log, {0, 0, 20, 20});
    box.set_inner_margin({-1, 0, 0, 0});
    box.draw(&log, {0, 0, 20, 20});
    EXPECT_TRUE(log.log.empty()) << "insets that are no lengths draw nothing";

    box.set_inner_margin({});
    box.set_draw_center(false);
    box.set_tint(packed_color{0x80ffffffu});
    // The tint's alpha 0x80 is 128, and 128 * 0.5 = 64 = 0x40, so the fill is 0x40ffffff, which
    // the log prints in decimal as 1090519039. No texture has been set, so the box draws a plain
    // fill.
    box.set_opacity(0.5f);
    box.draw(&log, {0, 0, 20, 20});
    EXPECT_EQ(log.log, std::vector<std::string>{"fill 1090519039 0 0 20 20"}) << "0x40ffffff, centre kept without insets";

    log.log.clear();
    // With insets the box is split into nine cells, and since the centre is still switched off,
    // eight fills remain, now wrapped in a batch.
    box.set_inner_margin({2, 2, 2, 2});
    box.draw(&log, {0, 0, 20, 20});
    EXPECT_EQ(log.lines_starting("fill").size(), 8u) << "the centre left out";
    EXPECT_EQ(log.log.front(), "begin_rect_batch");
    EXPECT_EQ(log.log.back(), "end_rect_batch");

    fake_window w;
    SP<control> owner(new control);
    owner->set_frame({0, 0, 10, 10});
    w.attach_root(owner.get());
    box.set_owner(owner.get());
    box.set_override_tint(0xff0000ffu);
    std::size_t const after_override = w.invalidations.size();
    EXPECT_GT(after_override, 0u);
    box.set_tint(packed_color{0xff00ff00u});
    EXPECT_EQ(w.invalidations.size(), after_override) << "the override hides the tint";
    // The first pass changes four values, each asking for one redraw: opacity from 0.5, repeat and
    // centre from false, the margin from 2. The second pass sets equal values and must add none.
    for (int i = 0; i < 2; ++i) {
        box.set_opacity(0.75f);
        box.set_repeat(true);
        box.set_draw_center(true);
        box.set_inner_margin({1, 1, 1, 1});
    }
    EXPECT_EQ(w.invalidations.size(), after_override + 4) << "the same values again redraw nothing";
    // The box was declared before the owner and so outlives it; clearing the pointer keeps the box
    // from referring to a destroyed control.
    box.set_owner(nullptr);
}

TEST_F(texture_box_test, a_slot_set_twice_holds_one_use) {
    uint32_t const slot = px_create_texture(2, 2, true);
    {
        texture_box box;
        box.set_texture(slot);
        box.set_texture(slot);
        // One use belongs to the test, which created the texture, and one to the box; setting the
        // same slot again must not add a third.
        EXPECT_EQ(loader.use_count(slot), 2u);
        uint32_t const other = px_create_texture(2, 2, true);
        box.set_texture(other);
        EXPECT_EQ(loader.use_count(slot), 1u);
        EXPECT_EQ(loader.use_count(other), 2u);
        // Gives back the test's own use, leaving the box as the last holder until its destructor
        // runs at the end of this block.
        px_release_texture(other);
    }
    EXPECT_EQ(loader.use_count(slot), 1u);
    px_release_texture(slot);
}

TEST_F(texture_box_test, the_theme_properties_in_their_order) {
    // The class has to be set up before its properties can be listed or looked up by name.
    ensure_theme_class(&texture_box_class);
    std::vector<std::string> names;
    for (property* p : properties_in_order(texture_box_class)) names.push_back(interned_name(p->name_id()).str());
    EXPECT_EQ(names, (std::vector<std::string>{"texture", "tint", "opacity", "draw_center", "inner_margin", "repeat"}));
    texture_box box;
    property* tint = texture_box_class.find_property(intern_name("tint"));
    tint->set(as_property_owner(&box), value::make_int(4));
    EXPECT_EQ(box.tint(), packed_color{0xffffffffu}) << "a value of the wrong kind is ignored";
    EXPECT_TRUE(tint->is_default(as_property_owner(&box)));
}

// Paints its bounds in one colour.
struct painted : control {
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(0xff3366ccu), bounds()); }
    void layout() override { ++layouts; }
    int layouts = 0;
};

TEST_F(texture_box_test, a_simple_texture_control_renders_its_source_at_the_window_scale) {
    SP<painted> source(new painted);
    source->set_frame({0, 0, 101, 51});
    SP<simple_texture_control> picture(new simple_texture_control(source));
    picture->set_frame({0, 0, 101, 51});
    recording_render_context log;
    picture->draw(&log, picture->bounds());
    EXPECT_EQ(picture->texture(), 0u) << "no window, no scale to render at";

    fake_window w;
    w.scale = 2;
    w.attach_root(picture.get());
    picture->draw(&log, picture->bounds());
    uint32_t const slot = picture->texture();
    ASSERT_NE(slot, 0u);
    // The 101 x 51 units at window scale 2 make a picture of 202 x 102 pixels, while the fill
    // logged for it below stays in units.
    EXPECT_EQ(px_texture_size(slot), (int_point{202, 102}));
    // The fill colour 0xff3366cc keeps red in its lowest byte, so red is cc, green 66 and blue 33,
    // which reads as 0xffcc6633 in ARGB order.
    EXPECT_EQ(loader.pixels(slot, 0).pixels[5], 0xffcc6633u) << "the source drawn in it (ARGB)";
    EXPECT_EQ(log.log.back(), "fill 4294967295 0 0 101 51");

    picture->draw(&log, picture->bounds());
    EXPECT_EQ(picture->texture(), slot) << "kept until the next layout";
    // This extra use keeps the old slot alive through the layout, so its count can still be read
    // and its number cannot be handed to the new picture, which would spoil the comparison below.
    px_retain_texture(slot);
    picture->layout();
    EXPECT_EQ(loader.use_count(slot), 1u) << "the old picture is given back";
    EXPECT_NE(picture->texture(), slot);
    EXPECT_EQ(loader.use_count(picture->texture()), 1u);
    px_release_texture(slot);
    w.root = nullptr;
}

}  // namespace
