// The built-in base theme alone on the stock controls: the folder-loading
// animation, check boxes and radio buttons in their states, the popup
// shadow's condition and the kind badges of quick panels.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/ui/theme/held_texture_reads.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/control/ui_clock.h"
#include "ui/label/label_control.h"

namespace {

// The clock is a plain function, so the time it returns lives at namespace scope, where the
// fixture can set it.
double stepped_now = 0;
double stepped_clock() { return stepped_now; }

palette scheme() {
    palette p;
    // Entry 0 becomes ff0a0b0c, entry 1 ff141618 and so on, so a tint taken from a wrong entry
    // shows.
    for (int i = 0; i < palette::count; ++i) p.colors[i].rgba = 0xff000000u | (0x0a0b0cu * (i + 1));
    p.colors[palette::bluish].rgba = 0xffe0a030;
    p.colors[palette::redish].rgba = 0xff2020d0;
    return p;
}

struct BaseTheme : ::testing::Test {
    // The clock stands at 50 before any control is styled, so animations start there. The palette
    // comes before the load, and the theme reaches the root last, when the held texture reads are
    // finished.
    BaseTheme() {
        set_ui_clock(stepped_clock);
        stepped_now = 50;
        t = new loaded_theme(&files.packages);
        t->set_palette(scheme());
        load_theme(t.get(), "None.corvane-theme", "", "", new settings, nullptr, nullptr);
        reads.finish_all();
        root->set_frame({0, 0, 400, 400});
        w.attach_root(root.get());
        root->set_theme(t.get());
    }
    ~BaseTheme() override {
        // Parts the root from the window while both still exist, then takes the test clock away
        // from later tests.
        root->set_window(nullptr);
        set_ui_clock(nullptr);
    }
    // Names a texture by the file it was read from, so tests compare paths instead of pixels.
    std::string image_of(uint32_t texture) { return reads.loader.path(texture); }
    // The classes are set before the control joins the tree, so they are in place when the
    // parent's theme reaches it. Several may be given, separated by spaces.
    template <class C>
    SP<C> add(control* parent, char const* classes, SP<C> c) {
        c->set_theme_class(classes);
        parent->add_child(c.get());
        return c;
    }

    held_texture_reads reads;
    // Members are destroyed from the last to the first, so the fixture gives up the theme before
    // the files whose packages the theme was given by pointer.
    theme_files files;
    SP<loaded_theme> t;
    fake_window w;
    SP<control> root = new control;
};

std::string const common = "res://Packages/Theme - Default/common/";

TEST_F(BaseTheme, the_folder_loading_icon_cycles_twenty_frames_at_0_08_s) {
    SP<themed_control> icon = add(root.get(), "icon_folder_loading", SP<themed_control>(new themed_control));
    ASSERT_TRUE(icon->has_animations());
    std::vector<std::string> frames;
    for (int i = 0; i < 21; ++i) {
        // Samples 0.01 s into each frame, clear of its borders. Sample 20 is at 51.61, just past a
        // cycle of 20 * 0.08 = 1.6 s, so it shows the first image again.
        icon->step_animations(50 + 0.08 * i + 0.01);
        frames.push_back(image_of(icon->layer(0).texture()));
    }
    EXPECT_EQ(frames[0], "res://Packages/Theme - Default/fallback/folder_loading_01.png");
    EXPECT_EQ(frames[19], "res://Packages/Theme - Default/fallback/folder_loading_20.png");
    EXPECT_EQ(frames[20], frames[0]) << "it loops";
    EXPECT_TRUE(icon->has_animations());
}

TEST_F(BaseTheme, check_boxes_in_their_states) {
    SP<checkbox_control> box = add(root.get(), "checkbox_control", SP<checkbox_control>(new checkbox_control(false)));
    themed_control* b = box->box();
    // Layer 0 is the back, 1 the border, 2 the mark; unchecked, the mark is invisible.
    EXPECT_EQ(image_of(b->layer(0).texture()), common + "checkbox_back.png");
    EXPECT_EQ(image_of(b->layer(1).texture()), common + "checkbox_border.png");
    EXPECT_EQ(b->layer(1).tint().rgba, 0xffa6a6a6u);
    EXPECT_EQ(b->layer(2).opacity(), 0.0f);

    box->add_attributes(attr_checked, false);
    EXPECT_EQ(b->layer(1).tint().rgba, scheme().colors[palette::bluish].rgba);
    EXPECT_EQ(b->layer(2).opacity(), 1.0f);
    EXPECT_EQ(image_of(b->layer(2).texture()), common + "checkbox_check.png");

    // A disabled box shows its own mark image at full opacity, in the same grey as the border of
    // an unchecked one.
    box->set_attributes(attr_disabled, false);
    EXPECT_EQ(image_of(b->layer(2).texture()), common + "checkbox_disabled.png");
    EXPECT_EQ(b->layer(2).tint().rgba, 0xffa6a6a6u) << "grey";
    EXPECT_EQ(b->layer(2).opacity(), 1.0f);
}

TEST_F(BaseTheme, a_checked_radio_button_shows_the_blueish_border_and_the_on_image) {
    // The inner control has the same class as a check box; the list around it is what selects the
    // radio images.
    SP<control> list = add(root.get(), "radio_button_list_control", SP<control>(new control));
    SP<checkbox_control> radio = add(list.get(), "checkbox_control", SP<checkbox_control>(new checkbox_control(true)));
    themed_control* b = radio->box();
    EXPECT_EQ(image_of(b->layer(0).texture()), common + "radio_button_back.png");
    EXPECT_EQ(image_of(b->layer(2).texture()), common + "radio_button_on.png");
    EXPECT_EQ(b->layer(1).tint().rgba, scheme().colors[palette::bluish].rgba);
    EXPECT_EQ(b->layer(2).opacity(), 1.0f);
    radio->remove_attributes(attr_checked, false);
    EXPECT_EQ(b->layer(2).opacity(), 0.0f);
    EXPECT_EQ(b->layer(1).tint().rgba, 0xffa6a6a6u);
}

TEST_F(BaseTheme, the_popup_shadow_exists_only_with_popup_shadows_on) {
    auto shadows = [](loaded_theme const& theme) {
        int n = 0;
        for (theme_rule const& r : theme.rules()) n += r.selector.class_name.to_string() == "popup_shadow";
        return n;
    };
    EXPECT_EQ(shadows(*t), 0);
    SP<settings> on = new settings;
    on->set("popup_shadows", value::make_bool(true));
    SP<loaded_theme> with = files.load("None.corvane-theme", on);
    reads.finish_all();
    EXPECT_EQ(shadows(*with), 1) << "the Linux one";
    SP<themed_control> shadow = new themed_control;
    shadow->set_theme_class("popup_shadow");
    shadow->set_theme(with.get());
    EXPECT_EQ(image_of(shadow->layer(0).texture()), common + "linux_shadow.png");
    EXPECT_FALSE(shadow->layer(0).draw_center());
    // These settings lack popup_shadows, while the theme was loaded with it on, so its condition
    // no longer holds.
    SP<settings> off = new settings;
    EXPECT_TRUE(with->needs_reload(off.get())) << "the tested setting now reads false";
}

TEST_F(BaseTheme, a_function_kind_badge_is_redish_over_a_tenth_and_12_px_in_quick_panels) {
    SP<control> panel = add(root.get(), "quick_panel", SP<control>(new control));
    SP<themed_control> badge = add(panel.get(), "kind_container kind_function", SP<themed_control>(new themed_control));
    // The rules look at the ancestors, so label, badge and panel have to be nested like this.
    SP<label_control> label = add(badge.get(), "kind_label", SP<label_control>(new label_control("f")));
    EXPECT_EQ(badge->layer(0).tint().rgba, scheme().colors[palette::redish].rgba);
    EXPECT_EQ(badge->layer(0).opacity(), 0.1f);
    EXPECT_EQ(label->font().pixel_size(), 12);
    EXPECT_TRUE(label->font().size() == (font_size_t{12.0f, font_size_t::px})) << "the quick panel's rule over the 1.1rem";
}

}  // namespace
