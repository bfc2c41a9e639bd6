// The defaults package's theme on a button, a check box, a label and a
// container through hover, pressed, selected and disabled: the drawing
// calls equal a golden log and the software pixels a golden PNG. With
// CORVANE_UPDATE_GOLDEN set the test writes both instead, to be reviewed.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "render/skia_render_context.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/golden_png.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/theme/held_texture_reads.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/button/button_control.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/control/draw_control.h"
#include "ui/control/themed_container_control.h"
#include "ui/label/label_control.h"

namespace {

// Builds a small tree of themed controls and draws it once per state in two ways: into a recorder
// whose lines form a log, and into a software bitmap. The fixture loads the theme, lets the
// texture reads finish and lays out the tree before the test body runs. Both ways of drawing use
// the same texture loader. The bitmap stacks the states downwards, so five states of 240 by 120
// give 240 by 600 pixels. Log and pixels are then compared with stored files, or written as the
// new ones.
constexpr int width = 240, height = 120;

// Reads in binary mode, so line ends stay as stored. A file that cannot be opened gives an empty
// string, so a missing golden log fails the comparison instead of stopping the test.
std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string golden_path(char const* name) { return test_support::source_dir() + "/tests/ui/theme/golden/" + name; }

// Texture fills are logged by their image's path, so the log does not
// depend on slot numbers.
class texture_recording_context final : public recording_render_context {
public:
    explicit texture_recording_context(texture_loader const& loader) : loader(loader) {}
    void fill_rect(rect_style const& style, rect r) override {
        // Fills without a texture keep the base class's line. A textured fill writes its own line
        // and does not reach the base.
        if (!style.texture) return recording_render_context::fill_rect(style, r);
        std::ostringstream line;
        line << "texture " << loader.path(style.texture) << ' ' << style.colour << ' ' << r.x0 << ' ' << r.y0 << ' '
             << r.x1 << ' ' << r.y1;
        log.push_back(line.str());
    }

private:
    // Held by reference, so the loader must outlive the context; here it belongs to the fixture.
    texture_loader const& loader;
};

// Opaque colours in the order of the palette's indices, with red in the low byte: 0xffd08040 is
// #4080d0.
palette scheme() {
    palette p;
    uint32_t const colors[palette::count] = {0xffe8e8e8, 0xff303030, 0xffd08040, 0xff4040e0, 0xff3090f0, 0xff40e0e0,
                                             0xff50c050, 0xffd0d040, 0xfff0a040, 0xffd050a0, 0xffc060e0};
    for (int i = 0; i < palette::count; ++i) p.colors[i].rgba = colors[i];
    return p;
}

struct team_theme_draw_threads : ::testing::Test {
    void SetUp() override {
        // Comes first because glyphs depend on the fonts: without the pinned ones neither golden
        // file could match.
        SKIP_WITHOUT_PINNED_FONTS();
        files.add("Packages/Default/Default.corvane-theme",
                  read_file(test_support::source_dir() + "/packages/Default/Default.corvane-theme"));
        t = new loaded_theme(&files.packages);
        t->set_palette(scheme());
        load_theme(t.get(), "Default.corvane-theme", "", "", new settings, nullptr, nullptr);
        // The texture reads are held back until this call, so the theme is checked for readiness
        // only after it.
        reads.finish_all();
        ASSERT_TRUE(t->is_ready());

        root->set_frame({0, 0, width, height});
        button->set_label("OK");
        button->set_frame({8, 8, 88, 36});
        box->set_frame({8, 44, 40, 76});
        label->set_frame({8, 84, 100, 104});
        container->set_frame({120, 8, 232, 112});
        inner->set_frame({0, 0, 100, 20});
        container->add_child(inner.get());
        // The casts give the braced list a single element type; with mixed pointer types the
        // loop's list could not be deduced.
        for (control* c : {static_cast<control*>(button.get()), static_cast<control*>(box.get()),
                           static_cast<control*>(label.get()), static_cast<control*>(container.get())})
            root->add_child(c);
        // The theme is set on the root once the whole tree is attached, and layout follows so that
        // it works with the theme's values.
        root->set_theme(t.get());
        root->layout_if_needed();
    }

    // Members are destroyed from the last to the first, so the fixture lets go of its controls and
    // theme before the loader inside reads goes away.
    held_texture_reads reads{test_support::source_dir() + "/packages"};
    theme_files files;
    SP<loaded_theme> t;
    SP<control> root = new control;
    SP<button_control> button = new button_control;
    SP<checkbox_control> box = new checkbox_control(false);
    SP<label_control> label = new label_control("Label");
    SP<themed_container_control> container = new themed_container_control;
    SP<label_control> inner = new label_control("Inside");
};

TEST_F(team_theme_draw_threads, each_state_draws_as_the_golden_log_and_pixels) {
    // Each row sets three controls at once with separate bits, because they differ: the check box
    // uses attr_checked where the others use attr_selected, and in the pressed row the container
    // has no bits at all.
    struct state {
        char const* name;
        uint64_t button_bits, box_bits, container_bits;
    } const states[] = {
        {"normal", 0, 0, 0},
        {"hover", attr_hover, attr_hover, attr_hover},
        {"pressed", attr_hover | attr_pressed, attr_pressed, 0},
        {"selected", attr_selected, attr_checked, attr_selected},
        {"disabled", attr_disabled, attr_disabled, attr_disabled},
    };
    int const count = static_cast<int>(std::size(states));
    std::string log;
    // The software context of pixel_surface, but drawing the loader's images.
    std::vector<uint32_t> argb(static_cast<std::size_t>(width) * height * count);
    skia_render_context drawing(&reads.loader, pixel_buffer{argb.data(), width, height * count, width},
                                int_rect{{0, 0}, {width, height * count}}, 0, 1);
    for (int i = 0; i < count; ++i) {
        state const& s = states[i];
        // Each call replaces the whole set of bits, so nothing of the previous state stays.
        // Passing false applies the new look at once; an animated change would be drawn at its
        // starting point.
        button->set_attributes(s.button_bits, false);
        box->set_attributes(s.box_bits, false);
        container->set_attributes(s.container_bits, false);
        // A new recorder for each state starts with an empty log, so the lines added below belong
        // to this state alone.
        texture_recording_context recorded(reads.loader);
        draw_control(&recorded, root.get(), {0, 0, width, height});
        log += std::string("state ") + s.name + "\n";
        for (std::string const& line : recorded.log) log += line + "\n";
        // Each state below the last, over the scheme's background.
        rect const area{0, double(height * i), double(width), double(height * (i + 1))};
        // Filled before the translation, since the area is already in bitmap coordinates: state 2
        // covers y from 240 to 360.
        drawing.fill_rect(rect_style(scheme().colors[palette::background].rgba), area);
        drawing.save(false);
        drawing.translate(0, height * i);
        draw_control(&drawing, root.get(), {0, 0, width, height});
        // Undoes the translation. Without it the offsets would add up, and state 2 would land at
        // 120 + 240 = 360 instead of 240.
        drawing.restore();
    }
    // Everything the theme gives shows: both palette-made and literal colours.
    EXPECT_NE(log.find("texture res://Packages/Theme - Default/common/checkbox_check.png"), std::string::npos);
    // These checks stand before the update branch, so a run that writes new golden files also
    // fails when the check image or the text is missing from the log.
    EXPECT_NE(log.find("glyphs"), std::string::npos);

    // The skip ends the test here, so files just written are not compared with themselves.
    if (test_support::updating_golden()) {
        std::ofstream(golden_path("team_theme_draws.log"), std::ios::binary) << log;
        test_support::write_argb_png(golden_path("team_theme_draws.png"), argb, width, height * count);
        GTEST_SKIP() << "golden files written";
    }
    EXPECT_EQ(log, read_file(golden_path("team_theme_draws.log")));
    EXPECT_EQ(test_support::pixels_unlike_png(golden_path("team_theme_draws.png"), argb, width, height * count), 0);
}

}  // namespace
