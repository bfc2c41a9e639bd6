// Painting a window's tree: the software buffer and an independent capture
// of the window both match a reference drawn with pycairo; invalidating a
// control repaints its rectangle only; a resize makes the root follow and
// layout stops after five passes; a scale change reaches the tree; the
// shared buffer goes after a second without paints.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/window_drawing.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;

// Reads a raw buffer of ARGB words and a PNG capture and prints, for each,
// the largest channel difference from rectangles filled with pycairo, the
// buffer's within the region given first. The fills' colours are packed with
// red in the low byte.
char const* const compare_script = R"(
import sys, cairo, numpy
from PIL import Image
width, height, raw, png = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
bx0, by0, bx1, by1 = [int(v) for v in sys.argv[5].split(',')]
rects = [[float(v) for v in r.split(',')] for r in sys.argv[6:]]
surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
cr = cairo.Context(surface)
for x0, y0, x1, y1, colour in rects:
    colour = int(colour)
    cr.set_source_rgba((colour & 255) / 255, ((colour >> 8) & 255) / 255, ((colour >> 16) & 255) / 255, (colour >> 24) / 255)
    cr.rectangle(x0, y0, x1 - x0, y1 - y0)
    cr.fill()
surface.flush()
ref = numpy.ndarray((height, width), numpy.uint32, surface.get_data(), strides=(surface.get_stride(), 4))
def channels(words):
    return numpy.stack([(words >> s) & 255 for s in (16, 8, 0)], -1).astype(int)
want = channels(ref)
buffer = numpy.fromfile(raw, numpy.uint32)[: width * height].reshape(height, width)
shot = numpy.asarray(Image.open(png).convert('RGB'), int)[:height, :width]
region = (slice(by0, by1), slice(bx0, bx1))
print(int(numpy.abs(channels(buffer)[region] - want[region]).max()), int(numpy.abs(shot - want).max()))
)";

struct window_painting_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
        root->set_frame({0, 0, 300, 200});
        left = add_probe(root.get(), "left", &log, {20, 20, 120, 100}, 0xffcc3300);
        right = add_probe(root.get(), "right", &log, {150, 50, 280, 180}, 0xff00aa44);
    }

    // The buffer within `painted` and the whole capture against the reference
    // of the given fills.
    std::string differences(std::string const& title, rect painted, std::vector<std::string> const& fills) {
        std::string const raw = folder.path() + "/buffer.raw";
        std::string const png = folder.path() + "/capture.png";
        {
            std::ofstream out(raw, std::ios::binary);
            out.write(reinterpret_cast<char const*>(px_scratch_pixels(300, 200)), 300 * 200 * 4);
        }
        std::string output;
        EXPECT_EQ(rig->run({"import", "-window", title, png}, &output), 0) << output;
        char region[64];
        std::snprintf(region, sizeof region, "%d,%d,%d,%d", int(painted.x0), int(painted.y0), int(painted.x1),
                      int(painted.y1));
        std::vector<std::string> args{"300", "200", raw, png, region};
        args.insert(args.end(), fills.begin(), fills.end());
        return test_support::run_python(compare_script, "", args);
    }
    static std::string fill(rect r, uint32_t colour) {
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g,%g,%g,%u", r.x0, r.y0, r.x1, r.y1, colour);
        return text;
    }

    test_support::display_rig* rig = nullptr;
    test_support::temporary_folder folder;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
    SP<probe_control> root{new probe_control("root", &log, 0xff336699)};
    SP<probe_control> left, right;
};

TEST_F(window_painting_threads, the_buffer_and_the_screen_show_the_tree) {
    made_window w(&factory, root.get(), "Paint");
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("right draw") > 0; }));
    test_support::settle_gtk(200);
    std::string const first = differences(w.title, root->frame(), {fill({0, 0, 300, 200}, 0xff336699), fill(left->frame(), 0xffcc3300),
                                                    fill(right->frame(), 0xff00aa44)});
    EXPECT_EQ(first, "0 0\n");

    // One control invalidated: only its rectangle is painted again, so a
    // change elsewhere that nobody invalidated stays unseen. Only that
    // rectangle of the buffer is compared: the buffer goes after a second
    // without paints, and one made again holds nothing else.
    log.lines.clear();
    left->drawn_clips.clear();
    root->drawn_clips.clear();
    right->argb = 0xff000000;
    left->argb = 0xffeeee00;
    left->invalidate();
    ASSERT_TRUE(run_gtk_until([&] { return log.count("left draw") > 0; }));
    test_support::settle_gtk(200);
    EXPECT_EQ(log.count("right draw"), 0);
    ASSERT_FALSE(root->drawn_clips.empty());
    EXPECT_EQ(root->drawn_clips.back(), left->frame());
    std::string const second = differences(
        w.title, left->frame(),
        {fill({0, 0, 300, 200}, 0xff336699), fill(left->frame(), 0xffeeee00), fill(right->frame(), 0xff00aa44)});
    EXPECT_EQ(second, "0 0\n");
}

TEST_F(window_painting_threads, the_root_follows_resizes_and_layout_stops_after_five_passes) {
    made_window w(&factory, root.get(), "Resize");
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    std::string output;
    ASSERT_EQ(rig->run({"wmctrl", "-F", "-r", w.title, "-e", "0,-1,-1,420,330"}, &output), 0) << output;
    ASSERT_TRUE(run_gtk_until([&] { return root->frame().x1 == 420 && root->frame().y1 == 330; }))
        << root->frame().x1 << " x " << root->frame().y1;

    // Each lays the other out again, for ever.
    root->dirties_on_layout = left.get();
    left->dirties_on_layout = root.get();
    root->set_needs_layout();
    root->layouts = 0;
    w.impl->update();
    EXPECT_EQ(root->layouts, 5);
    root->dirties_on_layout = left->dirties_on_layout = nullptr;

    input_event scale{};
    scale.kind = scale_changed;
    EXPECT_TRUE(w.send(scale));
    EXPECT_EQ(root->scales, std::vector<double>{1.0});
    EXPECT_EQ(left->scales, std::vector<double>{1.0});
}

TEST_F(window_painting_threads, the_shared_buffer_is_freed_after_a_second_without_paints) {
    made_window w(&factory, root.get(), "Idle");
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    EXPECT_TRUE(px_scratch_pixels_held());
    // A limit only against a hung loop: the release needs one idle second.
    EXPECT_TRUE(run_gtk_until([] { return !px_scratch_pixels_held(); }, 10000));
    // The next paint makes it again.
    log.lines.clear();
    root->invalidate();
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    EXPECT_TRUE(px_scratch_pixels_held());
}

}  // namespace
