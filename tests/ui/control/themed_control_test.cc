// The themed control: its theme properties and their order, margins,
// layer tints, drawing at an opacity, the hit test by the alpha of its own
// drawing, edge attributes and the hover attribute.

#include <gtest/gtest.h>

#include <cmath>

#include "render/texture_functions.h"
#include "render/ui_scale.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/support/texture_loader_scope.h"
#include "ui/control/themed_control.h"

namespace {

// A parent that keeps a list of the children that reported a size change, so a test can count the
// reports.
struct size_watcher : control {
    void child_size_changed(control* c) override { changed.push_back(c); }
    std::vector<control*> changed;
};

// Counts its layouts and its drawings.
struct counted_control : themed_control {
    // Both overrides count first and then run the real method, so the control behaves as usual
    // while it is being counted.
    void layout() override {
        ++layouts;
        themed_control::layout();
    }
    void draw(px_render_context* context, rect dirty) override {
        ++draws;
        themed_control::draw(context, dirty);
    }
    int layouts = 0;
    int draws = 0;
};

struct themed_control_test : ::testing::Test {
    // This runs before each test body. The first test reads the class's property table without
    // making a control first.
    void SetUp() override { ensure_theme_class(&themed_control_class); }
    // As a member of the fixture this is built before SetUp and destroyed after the test body's
    // own controls are gone.
    texture_loader_scope textures;
};

TEST_F(themed_control_test, properties_come_in_a_fixed_order) {
    std::vector<std::string> names(themed_control_class.properties.size());
    uint64_t const first = control_class.properties.size();
    // The indices continue after those of control_class, so taking off its count gives slots from
    // 0. An index out of range makes at() throw, and two properties with the same index leave an
    // empty name that fails the comparison.
    for (auto const& [id, p] : themed_control_class.properties) names.at(p->index - first) = interned_name(id).str();
    std::vector<std::string> expected;
    // Four layers of six parts give 24 names; with the five of the control itself the table must
    // hold exactly 29.
    for (char const* layer : {"layer0", "layer1", "layer2", "layer3"}) {
        for (char const* part : {"texture", "tint", "opacity", "draw_center", "inner_margin", "repeat"}) {
            expected.push_back(std::string(layer) + "." + part);
        }
    }
    for (char const* name : {"content_margin", "hit_test_level", "blur", "tint_index", "tint_modifier"}) {
        expected.push_back(name);
    }
    EXPECT_EQ(names, expected);
}

TEST_F(themed_control_test, a_new_control_draws_nothing_and_asks_for_no_room) {
    SP<themed_control> c(new themed_control);
    c->set_frame({0, 0, 10, 10});
    recording_render_context log;
    c->draw(&log, c->bounds());
    EXPECT_TRUE(log.log.empty());
    size_constraints_answer const size = c->size_constraints(50, 50);
    EXPECT_EQ(size.minimum, (vec2{0, 0}));
    EXPECT_EQ(size.preferred, (vec2{0, 0}));
    // An infinite maximum means the control may be stretched without limit, although it asks for
    // nothing.
    EXPECT_TRUE(std::isinf(size.maximum.x) && std::isinf(size.maximum.y));
}

TEST_F(themed_control_test, content_margin_from_the_theme) {
    struct margin_case {
        value v;
        double scale;
        rect stored;
    };
    // One number serves all four sides; two are left and right, then top and bottom. The scale is
    // applied before storing, so {8, 5} at scale 2 becomes {16, 10, 16, 10}. A string leaves the
    // margin at zero, and negative numbers are kept.
    margin_case const cases[] = {
        {value::make_int(6), 1, {6, 6, 6, 6}},
        {value(value_array{value::make_int(8), value::make_int(5)}), 1, {8, 5, 8, 5}},
        {value(value_array{value::make_int(8), value::make_int(5)}), 2, {16, 10, 16, 10}},
        {value(value_array{value::make_int(1), value::make_int(2), value::make_double(3), value::make_int(4)}), 1,
         {1, 2, 3, 4}},
        {value("wide"), 1, {0, 0, 0, 0}},
        {value(value_array{value::make_int(-2), value::make_int(3)}), 1, {-2, 3, -2, 3}},
    };
    property* margin = themed_control_class.find_property(intern_name("content_margin"));
    for (margin_case const& k : cases) {
        // The scale is shared by all tests and is put back at the end of each round. The checks
        // are EXPECT, which do not return early, so the reset is reached even after a failure.
        double const previous = set_ui_scale(k.scale);
        SP<size_watcher> parent(new size_watcher);
        SP<counted_control> c(new counted_control);
        parent->add_child(c.get());
        parent->layout_if_needed();
        // The first layout happens before the theme is set; resetting the count leaves only the
        // layouts that the margin causes.
        c->layouts = 0;
        SP<test_theme> t(new test_theme({{"", 0, "content_margin", k.v}}));
        parent->set_theme(t.get());
        parent->layout_if_needed();
        EXPECT_EQ(c->content_margin(), k.stored) << k.v;
        // Only the string case stays at the zero margin, so only there are no layout and no report
        // expected.
        bool const changed = !(k.stored == rect{});
        EXPECT_EQ(c->layouts, changed ? 1 : 0) << k.v;
        EXPECT_EQ(margin->get(as_property_owner<control>(c.get())), to_value(k.stored)) << "device pixels";

        c->restyle_subtree(false);
        parent->layout_if_needed();
        EXPECT_EQ(c->layouts, changed ? 1 : 0) << "the same theme value again lays out nothing";
        // This list is not cleared after the first layout, so a count of 1 also shows that setting
        // up the control reported nothing.
        EXPECT_EQ(parent->changed.size(), changed ? 1u : 0u);
        set_ui_scale(previous);
    }
}

TEST_F(themed_control_test, a_margin_that_is_no_number_is_ignored) {
    SP<themed_control> c(new themed_control);
    c->set_content_margin({1, 1, 1, 1});
    // A NaN or infinite side never reaches the stored margin; the one set first still stands after
    // both calls.
    c->set_content_margin({NAN, 1, 1, 1});
    c->set_content_margin({1, 1, INFINITY, 1});
    EXPECT_EQ(c->content_margin(), (rect{1, 1, 1, 1}));
}

TEST_F(themed_control_test, the_tint_goes_to_the_indexed_layer) {
    SP<themed_control> c(new themed_control);
    c->set_tint_color(packed_color{0xff336699u});
    // -1 and 4 lie just outside the layer indices 0 to 3, so no layer may receive the tint.
    for (int index : {-1, 4}) {
        c->set_tint_index(index);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c->layer(i).override_tint(), no_override_tint) << index;
    }
    c->set_tint_index(0);
    EXPECT_EQ(c->layer(0).override_tint(), 0xff336699u);
    // Moving the index must also take the tint off the layer that had it, or two layers would be
    // tinted at once.
    c->set_tint_index(1);
    EXPECT_EQ(c->layer(0).override_tint(), no_override_tint);
    EXPECT_EQ(c->layer(1).override_tint(), 0xff336699u);

    c->set_tint_color(packed_color{0x80336699u});
    c->set_tint_modifier(packed_color{0x00ffffffu});
    EXPECT_EQ(c->layer(1).override_tint(), 0x80336699u) << "a modifier of alpha 0 changes nothing";
    c->set_tint_modifier(packed_color{0xff0000ffu});
    EXPECT_EQ(c->layer(1).override_tint(), 0x800000ffu) << "of alpha 1 it replaces the colour, not the alpha";
    // Each channel moves towards the modifier by its alpha: 0x33 is 51, and 51 + 204 x 128/255 is
    // about 153, or 0x99. The tint's own alpha 0x80 stays.
    c->set_tint_modifier(packed_color{0x80ffffffu});
    EXPECT_EQ(c->layer(1).override_tint(), 0x8099b3ccu) << "mixed with white by 128/255";

    // Comparing the masked bits with a single one shows that the other three are clear, so the
    // second colour must also remove the bit set for the first.
    uint64_t const lightness = attr_file_dark | attr_file_medium_dark | attr_file_medium | attr_file_light;
    c->set_tint_color(packed_color{0xff202020u});
    EXPECT_EQ(c->attributes() & lightness, attr_file_medium_dark);
    c->set_tint_color(packed_color{0xffeeeeeeu});
    EXPECT_EQ(c->attributes() & lightness, attr_file_light);
}

TEST_F(themed_control_test, drawing_at_an_opacity_asks_for_no_redraw) {
    fake_window w;
    SP<themed_control> c(new themed_control);
    c->set_frame({0, 0, 10, 10});
    w.attach_root(c.get());
    SP<test_theme> t(new test_theme({{"", 0, "layer0.opacity", value::make_double(0.8)},
                                     {"", 0, "layer0.tint", value(value_array{value::make_int(255), value::make_int(255),
                                                                              value::make_int(255)})}}));
    c->set_theme(t.get());
    c->set_opacity(0.5f);
    // Setting the frame, theme and opacity may have asked for redraws; clearing them leaves only
    // what draw itself asks for.
    w.invalidations.clear();
    recording_render_context log;
    // The dirty rect is smaller than the control, yet the fill covers the whole bounds. White at
    // alpha 0x66 is 0x66ffffff, which the log shows in decimal as 1728053247.
    c->draw(&log, {2, 2, 3, 3});
    EXPECT_EQ(log.log, std::vector<std::string>{"fill 1728053247 0 0 10 10"}) << "alpha int(0.4 x 255) = 0x66";
    EXPECT_TRUE(w.invalidations.empty());
    // The control's opacity of 0.5 counts only while drawing; the layer must keep its own 0.8 and
    // its owner afterwards.
    EXPECT_EQ(c->layer(0).opacity(), 0.8f);
    EXPECT_EQ(c->layer(0).owner(), c.get());

    c->set_opacity(0);
    log.log.clear();
    c->draw(&log, c->bounds());
    EXPECT_TRUE(log.log.empty());
    // The window is declared before the control and so outlives it; its root is cleared while both
    // still exist.
    w.root = nullptr;
}

TEST_F(themed_control_test, blur_is_kept_and_redraws_once) {
    fake_window w;
    SP<themed_control> c(new themed_control);
    c->set_frame({0, 0, 10, 10});
    w.attach_root(c.get());
    w.invalidations.clear();
    SP<test_theme> t(new test_theme({{"", 0, "blur", value::make_bool(true)}, {"", 0, "tint_index", value("x")}}));
    c->set_theme(t.get());
    // This applies the same theme values a second time. Only the first change of blur may ask for
    // a redraw, so the count below stays at 1.
    c->restyle_subtree(false);
    EXPECT_TRUE(c->blur());
    EXPECT_EQ(w.invalidations.size(), 1u);
    EXPECT_EQ(c->tint_index(), -1) << "a value of the wrong kind is ignored";
    c->set_blur(true);
    EXPECT_EQ(w.invalidations.size(), 1u);
    w.root = nullptr;
}

// A 4 x 4 texture whose first row is alpha 0, 128, 127 and 255, opaque
// below.
uint32_t team_image() {
    uint32_t pixels[16];
    // All pixels start opaque and the first three are then replaced, which leaves the fourth of
    // the first row at alpha 255.
    for (uint32_t& p : pixels) p = 0xff808080u;
    pixels[0] = 0;
    pixels[1] = 0x80404040u;
    pixels[2] = 0x7f3f3f3fu;
    return px_create_texture_from_pixels(4, 4, 4, true, pixels);
}

TEST_F(themed_control_test, the_hit_test_follows_the_alpha_of_the_drawing) {
    uint32_t const slot = team_image();
    SP<counted_control> c(new counted_control);
    // The frame is 4 x 4 like the texture, so one unit is one pixel. Points are given relative to
    // the control, not to its place at (10, 20).
    c->set_frame({10, 20, 14, 24});
    c->writable_layer<0>().set_texture(slot);
    c->writable_layer<0>().set_opacity(1);
    EXPECT_TRUE(c->contains_point(0.5, 0.5)) << "level 0: every point the caller asks about";
    EXPECT_EQ(c->draws, 0);

    // A level of 0.5 is 127.5 of 255, so alpha 128 hits and alpha 127 misses.
    c->set_hit_test_level(0.5f);
    struct point_case {
        double x, y;
        bool hits;
    };
    point_case const points[] = {{0.5, 0.5, false}, {1.5, 0.5, true}, {2.5, 0.5, false},
                                 {3.5, 0.5, true},  {2.5, 2.5, true}, {-0.5, 1, false},
                                 {4.5, 1, false},   {1, 4.5, false}};
    for (point_case const& p : points) EXPECT_EQ(c->contains_point(p.x, p.y), p.hits) << p.x << "," << p.y;
    EXPECT_EQ(c->draws, 1) << "the mask is drawn once per size";

    c->set_frame({10, 20, 18, 28});
    EXPECT_TRUE(c->contains_point(7.5, 7.5));
    EXPECT_EQ(c->draws, 2) << "a new size draws it again";
    // The size is unchanged here, so the third drawing can only come from the layout having
    // dropped the mask.
    c->layout();
    EXPECT_TRUE(c->contains_point(1, 7.5));
    EXPECT_EQ(c->draws, 3) << "and so does the control's own layout";

    c->set_frame({10.5, 20, 14.5, 24});
    EXPECT_FALSE(c->contains_point(0.25, 0.5)) << "the corner pixel, offset by half a pixel";
    c->set_frame({0, 0, NAN, 4});
    // At a size of 4 x 4 this point falls on an opaque pixel; it misses because a frame with a NaN
    // side contains nothing.
    EXPECT_FALSE(c->contains_point(1, 1));
    // The layer lets go of the texture before the slot is released, because the control lives on
    // until the end of the test.
    c->writable_layer<0>().set_texture(0);
    px_release_texture(slot);
}

TEST_F(themed_control_test, edge_attributes_along_a_growing_row) {
    SP<test_theme> t(new test_theme);
    SP<control> row(new control);
    row->set_theme(t.get());
    std::vector<SP<themed_control>> buttons;
    // Flags every button again, since adding one takes the right edge from the button that was
    // last. A single button is both first and last.
    auto mark = [&] {
        for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->set_edge_attributes(i == 0, i + 1 == buttons.size());
    };
    auto edges = [&] {
        std::string text;
        for (auto const& b : buttons) {
            uint64_t const a = b->attributes();
            text += (a & attr_left ? "L" : "-") + std::string(a & attr_right ? "R" : "-") + " ";
        }
        return text;
    };
    std::vector<std::string> const expected = {"LR ", "L- -R ", "L- -- -R "};
    for (int n = 0; n < 3; ++n) {
        buttons.emplace_back(new themed_control);
        // This bit is set before the edges are, so the last check can show that setting them
        // leaves it alone.
        buttons.back()->add_attributes(attr_selected, false);
        row->add_child(buttons.back().get());
        mark();
        EXPECT_EQ(edges(), expected[n]);
    }
    // The count is taken after the row is complete, so any increase would come from the repeated
    // call alone.
    int const matches = t->matches;
    mark();
    EXPECT_EQ(t->matches, matches) << "the same flags again restyle nothing";
    for (auto const& b : buttons) EXPECT_TRUE(b->attributes() & attr_selected) << "no other bit touched";
}

TEST_F(themed_control_test, hover_sets_the_attribute) {
    SP<themed_control> c(new themed_control);
    EXPECT_TRUE(c->on_hover_enter());
    EXPECT_TRUE(c->attributes() & attr_hover);
    EXPECT_TRUE(c->on_hover_leave());
    EXPECT_FALSE(c->attributes() & attr_hover);
    EXPECT_FALSE(c->draws_outside_frame());
}

}  // namespace
