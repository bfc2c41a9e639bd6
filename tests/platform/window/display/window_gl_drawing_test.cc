// Windows painting through OpenGL (Mesa's software GL on the rig's display):
// the screen and a read-back drawing show what the software path shows, the
// framebuffer's attachment is allocated once per device size, released
// after a second without draws and made again, more than 128 dirty
// rectangles paint as their bounds, and a transparent window paints into a
// texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "platform/native_window.h"
#include "platform/window_gl_context.h"
#include "platform/window_gl_state.h"
#include "render/interface_settings.h"
#include "render/opengl/gl_binding.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"
#include "tests/platform/window/display/draw_into_image.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;

// The largest channel difference between two captures of equal size.
char const* const compare_script = R"(
import sys, numpy
from PIL import Image
a, b = (numpy.asarray(Image.open(p).convert('RGB'), int) for p in sys.argv[1:3])
print(a.shape == b.shape and int(numpy.abs(a - b).max()))
)";

// Attachment allocations seen through the GL table.
struct allocation {
    unsigned kind;  // GL_RENDERBUFFER or GL_TEXTURE_2D
    int width, height;
};
// Shared by the two recording functions and emptied in SetUp, so each test counts from zero.
std::vector<allocation> allocations;
// The replaced entries are plain GL functions that cannot carry state, so the real ones are kept
// at namespace scope. Both start null, which TearDown relies on when SetUp was skipped early.
decltype(&::glRenderbufferStorage) real_renderbuffer_storage;
decltype(&::glTexImage2D) real_tex_image;

// Notes the size, then makes the real call with the same arguments, so drawing goes on as usual.
void recorded_renderbuffer_storage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    allocations.push_back({GL_RENDERBUFFER, width, height});
    real_renderbuffer_storage(target, format, width, height);
}

void recorded_tex_image(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                                   GLint border, GLenum format, GLenum type, void const* pixels) {
    // Only the framebuffer's colour texture is made without data in BGRA.
    if (format == GL_BGRA && !pixels) allocations.push_back({GL_TEXTURE_2D, width, height});
    // Every call is passed on, including the uploads that were not recorded.
    real_tex_image(target, level, internal, width, height, border, format, type, pixels);
}

// Vertex arrays that never get made, so the render data cannot be set up.
void no_vertex_arrays(GLsizei count, GLuint* arrays) {
    // Zero is never the name of a generated vertex array, so the caller sees that it got none.
    for (GLsizei i = 0; i < count; ++i) arrays[i] = 0;
}

// Log lines, which arrive on the logging thread.
class collected_log : public log_listener {
public:
    collected_log() { register_log_listener(this); }
    // Runs before the members are destroyed, so no line can arrive at a dead mutex or string.
    ~collected_log() override { deregister_log_listener(this); }
    // Takes exactly the given length and does not count on a terminator. The lock is needed since
    // tests poll the text while the logging thread appends to it.
    void log(log_location const&, char const* text, unsigned long length) override {
        std::lock_guard<std::mutex> hold(guard);
        lines.append(text, length).append("\n");
    }
    // Searches all lines since construction, so a test may start looking after the line was
    // written.
    bool has(std::string const& part) {
        std::lock_guard<std::mutex> hold(guard);
        return lines.find(part) != std::string::npos;
    }
    // Returns a copy made under the lock; a reference could change while it is being printed.
    std::string text() {
        std::lock_guard<std::mutex> hold(guard);
        return lines;
    }

private:
    std::mutex guard;
    std::string lines;
};

struct window_gl_drawing_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        std::string error;
        // Without a GL library nothing has been replaced yet, so skipping here leaves the table as
        // it was.
        if (!bind_gl_library(&error)) GTEST_SKIP() << error;
        // The real entries are read before the recorders go in. This holds for every test only
        // because TearDown restores them: reading a recorder here would make it call itself
        // forever.
        real_renderbuffer_storage = gl_api.glRenderbufferStorage.get();
        real_tex_image = gl_api.glTexImage2D.get();
        gl_api.glRenderbufferStorage.bind(reinterpret_cast<void*>(&recorded_renderbuffer_storage));
        gl_api.glTexImage2D.bind(reinterpret_cast<void*>(&recorded_tex_image));
        allocations.clear();
    }
    // Runs after the test's local windows are closed, so their whole life passes through the
    // replaced entries.
    void TearDown() override {
        if (real_renderbuffer_storage)
            gl_api.glRenderbufferStorage.bind(reinterpret_cast<void*>(real_renderbuffer_storage));
        if (real_tex_image) gl_api.glTexImage2D.bind(reinterpret_cast<void*>(real_tex_image));
        // Null except in the test that breaks vertex arrays, so the other tests leave this entry
        // alone.
        if (real_gen_vertex_arrays) gl_api.glGenVertexArrays.bind(reinterpret_cast<void*>(real_gen_vertex_arrays));
        set_rendering_debug_log(false);
    }

    // A window of the factory with extra creation flags, closed at the end.
    struct flagged_window {
        // Builds the full window title as well, because the outside tools look the window up by
        // it.
        flagged_window(default_window_factory* factory, control* root, std::string const& name, unsigned flags)
            : title(name + " - Corvane Text") {
            impl = static_cast<window_impl*>(factory->create_window(nullptr, name.c_str(), flags, root, 300, 200));
            native = impl ? impl->native_window() : nullptr;
        }
        // Destroys the native window, then lets GTK work off what is queued before the next window
        // or test begins.
        ~flagged_window() {
            if (native) px_window_destroy(native);
            test_support::settle_gtk(50);
        }
        // Null means the window paints in software. The pointer is read anew on each call, as the
        // state may go away when GL fails.
        px_window_gl_state const* gl() const { return native ? native->gl_state : nullptr; }
        std::string title;
        window_impl* impl = nullptr;
        px_window_t* native = nullptr;
    };

    // A root of three opaque fills and a translucent one across them.
    SP<probe_control> scene(std::string const& prefix) {
        // The prefix goes into the probe names, so two scenes can write to one log and still be
        // told apart.
        SP<probe_control> root(new probe_control(prefix + "root", &log, 0xff336699));
        root->set_frame({0, 0, 300, 200});
        add_probe(root.get(), prefix + "left", &log, {20, 20, 120, 100}, 0xffcc3300);
        add_probe(root.get(), prefix + "right", &log, {150, 50, 280, 180}, 0xff00aa44);
        // Alpha 0x80 is about half. The veil overlaps the left fill at x 60 to 120, y 70 to 100,
        // the right fill at x 150 to 220, y 70 to 140, and the bare root between them, so blending
        // is checked over three colours.
        add_probe(root.get(), prefix + "veil", &log, {60, 70, 220, 140}, 0x80f0c020);
        return root;
    }

    std::string capture(std::string const& title, std::string const& name) {
        std::string const png = folder.path() + "/" + name + ".png";
        std::string output;
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The path comes
        // back even when the capture failed.
        EXPECT_EQ(rig->run({"import", "-window", title, png}, &output), 0) << output;
        return png;
    }

    test_support::display_rig* rig = nullptr;
    // Belongs to the fixture object and so starts null in each test.
    decltype(&::glGenVertexArrays) real_gen_vertex_arrays = nullptr;
    collected_log logged;
    test_support::temporary_folder folder;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
};

TEST_F(window_gl_drawing_threads, the_screen_shows_what_software_paints) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    SP<probe_control> gl_root = scene("gl "), software_root = scene("software ");
    flagged_window gl(&factory, gl_root.get(), "Through GL", px_window_opengl);
    flagged_window software(&factory, software_root.get(), "In software", 0);
    gl.impl->show(true);
    software.impl->show(true);
    // The veil is the last child added to each scene, so its draw is awaited rather than the
    // root's.
    ASSERT_TRUE(run_gtk_until([&] { return log.count("gl veil draw") > 0 && log.count("software veil draw") > 0; }));
    // A logged draw is not yet a picture on the screen; the pause lets both windows show before
    // they are captured.
    test_support::settle_gtk(200);
    ASSERT_NE(gl.gl(), nullptr) << "the window paints in software";
    EXPECT_NE(gl.gl()->framebuffer, 0u);
    EXPECT_EQ(software.gl(), nullptr);
    std::string const compared = test_support::run_python(
        compare_script, "", {capture(gl.title, "gl"), capture(software.title, "software")});
    // The script prints "False" for unequal sizes, which std::stoi would throw on, so this must
    // stop the test first.
    ASSERT_NE(compared, "False\n") << "the captures differ in size";
    // Two levels out of 255 are allowed for rounding in the blending.
    EXPECT_LE(std::stoi(compared), 2) << compared;
}

TEST_F(window_gl_drawing_threads, the_attachment_follows_the_size_and_goes_after_an_idle_second) {
    SP<probe_control> root = scene("");
    flagged_window w(&factory, root.get(), "Framebuffer", px_window_opengl);
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    ASSERT_NE(w.gl(), nullptr) << "the window paints in software";
    // Reads the live size on each call, because the window is resized further down.
    auto const size_now = [&] { return std::pair(w.native->content_width, w.native->content_height); };
    // Needs at least one recorded allocation; the assertion right after guarantees it.
    auto const last_size = [&] { return std::pair(allocations.back().width, allocations.back().height); };
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].kind, unsigned(GL_RENDERBUFFER));
    EXPECT_EQ(last_size(), size_now());
    EXPECT_NE(w.gl()->colour_renderbuffer, 0u);
    EXPECT_EQ(w.gl()->colour_texture, 0u);

    // Draws at the same size reuse it.
    for (int i = 0; i < 3; ++i) {
        // Clearing the log makes each round wait for a new draw, not find the old one.
        log.lines.clear();
        root->invalidate();
        ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    }
    EXPECT_EQ(allocations.size(), 1u);

    std::string output;
    // The value is gravity, x, y, width and height; -1 keeps a position. With -F the title must
    // match exactly.
    ASSERT_EQ(rig->run({"wmctrl", "-F", "-r", w.title, "-e", "0,-1,-1,420,330"}, &output), 0) << output;
    // Waits for a second allocation and for its size to match the window. The content size is
    // asked of the window itself, so it need not come out as exactly 420 by 330.
    ASSERT_TRUE(run_gtk_until([&] { return allocations.size() > 1 && last_size() == size_now(); }));
    test_support::settle_gtk(200);
    // After the pause the count is still two: the resize cost one allocation and the draws after
    // it none.
    EXPECT_EQ(allocations.size(), 2u);
    EXPECT_EQ(last_size(), size_now());

    // A limit only against a hung loop: the release needs one idle second.
    EXPECT_TRUE(run_gtk_until([&] { return w.gl()->framebuffer == 0; }, 10000));
    EXPECT_EQ(w.gl()->colour_renderbuffer, 0u);
    log.lines.clear();
    root->invalidate();
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    EXPECT_NE(w.gl()->framebuffer, 0u);
    // The size has not changed since the second allocation, so a third one shows that the idle
    // release really gave up the storage.
    EXPECT_EQ(allocations.size(), 3u);
    EXPECT_EQ(last_size(), size_now());
}

// The window's "draw" emitted onto an image clipped to the given rectangles.
std::vector<uint32_t> drawn_image(px_window_t* native, std::vector<int> const& rects) {
    // The product is computed as size_t, so a large window cannot overflow int.
    std::vector<uint32_t> pixels(std::size_t(native->content_width) * native->content_height);
    // The rectangles are a flat list of x, y, width and height, hence the division by 4.
    EXPECT_EQ(draw_into_image(native->drawing_area, native->content_width, native->content_height, rects.data(),
                              int(rects.size() / 4), pixels.data()),
              1);
    return pixels;
}

int largest_channel_difference(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b) {
    // Images of unequal size start at 256, above any possible channel difference, so no tolerance
    // can let them pass. The loop stays within the shorter one. Alpha is compared too, unlike in
    // the script, which converts to RGB.
    int largest = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int shift : {0, 8, 16, 24})
            largest = std::max(largest, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    return largest;
}

TEST_F(window_gl_drawing_threads, read_back_it_equals_the_software_drawing) {
    SP<probe_control> gl_root = scene("gl "), software_root = scene("software ");
    flagged_window gl(&factory, gl_root.get(), "Read back GL", px_window_opengl);
    flagged_window software(&factory, software_root.get(), "Read back", 0);
    gl.impl->show(true);
    software.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("gl veil draw") > 0 && log.count("software veil draw") > 0; }));
    ASSERT_NE(gl.gl(), nullptr) << "the window paints in software";
    std::vector<int> const whole{0, 0, 300, 200};
    std::vector<uint32_t> const through_gl = drawn_image(gl.native, whole);
    std::vector<uint32_t> const in_software = drawn_image(software.native, whole);
    EXPECT_LE(largest_channel_difference(through_gl, in_software), 2);
    // Not blank: the veil over the root differs from the root.
    EXPECT_EQ(in_software[120 * 300 + 130] >> 24, 255u);
    // With 300 pixels a row, the first index is x 130, y 120, under the veil but between the two
    // fills. The second is x 130, y 30, where only the root paints.
    EXPECT_NE(in_software[120 * 300 + 130], in_software[30 * 300 + 130]);
}

// Squares invalidated around a control they do not touch: painted one by
// one the control stays undrawn; merged into their bounds it is drawn.
TEST_F(window_gl_drawing_threads, more_than_128_dirty_rectangles_paint_as_their_bounds) {
    // The pairs around the limit matter most: 128 squares are still painted one by one, 129 are
    // merged. Software painting keeps even 200 apart.
    struct {
        bool through_gl;
        int squares;
        bool gap_drawn;
    } const cases[] = {{false, 200, false}, {true, 128, false}, {true, 129, true}, {true, 200, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE((c.through_gl ? "OpenGL, " : "software, ") + std::to_string(c.squares));
        SP<probe_control> root = scene("");
        add_probe(root.get(), "gap", &log, {11, 11, 17, 17}, 0xff000000);
        flagged_window w(&factory, root.get(), "Dirty", c.through_gl ? unsigned(px_window_opengl) : 0u);
        w.impl->show(true);
        ASSERT_TRUE(run_gtk_until([&] { return log.count("gap draw") > 0; }));
        // Makes sure the window paints the way the case says, or a silent change to software would
        // test the wrong path.
        ASSERT_EQ(w.gl() != nullptr, c.through_gl);
        test_support::settle_gtk(100);
        std::vector<int> squares;
        // Squares of 4 stand 14 apart, 20 to a row: the first covers 5 to 9, the next 19 to 23.
        // The gap control at 11 to 17 lies between them both across and down, so only the merged
        // bounds touch it.
        for (int i = 0; i < c.squares; ++i) squares.insert(squares.end(), {5 + 14 * (i % 20), 5 + 14 * (i / 20), 4, 4});
        // The window's first paint drew the gap control already and must not be counted.
        log.lines.clear();
        drawn_image(w.native, squares);
        EXPECT_EQ(log.count("root draw"), 1);
        EXPECT_EQ(log.count("gap draw"), c.gap_drawn ? 1 : 0);
    }
}

TEST_F(window_gl_drawing_threads, a_transparent_window_paints_into_a_texture) {
    SP<probe_control> root = scene("");
    flagged_window w(&factory, root.get(), "Transparent", px_window_opengl | px_window_transparent);
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    // Whether there is an alpha visual is known only from the created window, so the skip cannot
    // come earlier.
    if (!w.native->alpha_visual) GTEST_SKIP() << "the display has no RGBA visual";
    ASSERT_NE(w.gl(), nullptr) << "the window paints in software";
    EXPECT_NE(w.gl()->colour_texture, 0u);
    EXPECT_EQ(w.gl()->colour_renderbuffer, 0u);
    // A single allocation of the texture kind also shows that no renderbuffer was made first and
    // thrown away.
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(allocations[0].kind, unsigned(GL_TEXTURE_2D));
    EXPECT_EQ(std::pair(allocations[0].width, allocations[0].height),
              std::pair(w.native->content_width, w.native->content_height));
}

}  // namespace

namespace {

using namespace window_tests;
using test_support::run_gtk_until;

TEST_F(window_gl_drawing_threads, rendering_debug_log_registers_the_debug_callback) {
    // Set before the window exists, so that it is in force when the GL context is made; TearDown
    // turns it off again.
    set_rendering_debug_log(true);
    SP<probe_control> root = scene("");
    flagged_window w(&factory, root.get(), "Debug output", px_window_opengl);
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return log.count("root draw") > 0; }));
    ASSERT_NE(w.gl(), nullptr) << "the window paints in software";
    // Polled, because the line arrives on the logging thread some time after the draw.
    EXPECT_TRUE(run_gtk_until([&] { return logged.has("OpenGL: Registered debug callback"); })) << logged.text();
}

TEST_F(window_gl_drawing_threads, render_data_that_cannot_be_set_up_leaves_the_window_painting_in_software) {
    // Saving the real entry is also what tells TearDown to restore it. The swap must come before
    // the window is created and sets up its render data.
    real_gen_vertex_arrays = gl_api.glGenVertexArrays.get();
    gl_api.glGenVertexArrays.bind(reinterpret_cast<void*>(&no_vertex_arrays));
    SP<probe_control> gl_root = scene("gl "), software_root = scene("software ");
    flagged_window failed(&factory, gl_root.get(), "Failed GL", px_window_opengl);
    flagged_window software(&factory, software_root.get(), "Software", 0);
    failed.impl->show(true);
    software.impl->show(true);
    // The window whose GL setup fails must still draw its controls.
    ASSERT_TRUE(run_gtk_until([&] { return log.count("gl root draw") > 0 && log.count("software root draw") > 0; }));
    EXPECT_TRUE(run_gtk_until([&] { return logged.has("OpenGL: Error on data initialization: "); }))
        << logged.text();
    // The user is told in a message box of its own, closed here so that
    // later tests on this display do not see it.
    std::string listed;
    EXPECT_TRUE(run_gtk_until([&] {
        rig->run({"wmctrl", "-l"}, &listed);
        // In the listing a title ends its line, so the leading space and the newline match a
        // window called just "OpenGL" and not one whose title merely contains the word.
        return listed.find(" OpenGL\n") != std::string::npos;
    })) << listed;
    rig->run({"wmctrl", "-F", "-c", "OpenGL"}, &listed);
    EXPECT_TRUE(run_gtk_until([&] {
        rig->run({"wmctrl", "-l"}, &listed);
        return listed.find(" OpenGL\n") == std::string::npos;
    })) << listed;
    EXPECT_TRUE(opengl_failed_in_process());
    // No trace of GL may stay on the window, or a later draw could take that path again.
    EXPECT_FALSE(failed.native->use_opengl);
    EXPECT_EQ(failed.native->gl_context, nullptr);
    EXPECT_EQ(failed.gl(), nullptr);
    std::vector<int> const whole{0, 0, 300, 200};
    std::vector<uint32_t> const after_failure = drawn_image(failed.native, whole);
    // Exact equality, with no tolerance: both windows now go through the same software painting.
    EXPECT_EQ(after_failure, drawn_image(software.native, whole));
    // The pixel at x 130, y 30 is bare root and must be opaque, which rules out two equally blank
    // images.
    EXPECT_EQ(after_failure[30 * 300 + 130] >> 24, 255u);
}

}  // namespace
