// The themed single-child container, the themed grid's spacings and the
// tool tip trees.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/ui_scale.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/support/size_watching_parent.h"
#include "ui/control/themed_container_control.h"
#include "ui/control/themed_grid_container_control.h"
#include "ui/control/tool_tip.h"
#include "ui/label/label_control.h"

namespace {

// A fake window that counts as a platform window.
struct shown_window : fake_window {
    // The pointer serves as a non-null mark; the object is not a px_window_t, so nothing may read
    // through it.
    px_window_t* native_window() override { return reinterpret_cast<px_window_t*>(this); }
};

// Answers fixed sizes and records what it was offered.
struct fixed_child : control {
    size_constraints_answer size_constraints(double w, double h) override {
        offered = {w, h};
        return answer;
    }
    void layout() override { ++layouts; }
    // The order is minimum, maximum, preferred, which the braces in the tests rely on.
    size_constraints_answer answer{{0, 0}, {0, 0}, {0, 0}};
    vec2 offered;
    int layouts = 0;
};

struct themed_container_test : ::testing::Test {
    // Sets up the theme classes before a test looks up their properties or applies a theme to
    // their controls.
    void SetUp() override {
        ensure_theme_class(&themed_container_control_class);
        ensure_theme_class(&themed_grid_container_control_class);
        ensure_theme_class(&label_control_class);
    }
};

TEST_F(themed_container_test, without_a_child_only_the_margins) {
    SP<themed_container_control> c(new themed_container_control);
    c->set_content_margin({1, 2, 3, 4});
    c->set_frame({0, 0, 20, 20});
    c->layout();
    size_constraints_answer const size = c->size_constraints(20, 20);
    // Left and right margins give 1 + 3 = 4, top and bottom 2 + 4 = 6. The maximum stays
    // unbounded, as no child limits it.
    EXPECT_EQ(size.minimum, (vec2{4, 6}));
    EXPECT_EQ(size.preferred, (vec2{4, 6}));
    EXPECT_TRUE(std::isinf(size.maximum.x));
}

TEST_F(themed_container_test, the_child_fills_the_inside_and_its_sizes_get_the_margins) {
    SP<size_watching_parent> parent(new size_watching_parent);
    SP<themed_container_control> c(new themed_container_control);
    parent->add_child(c.get());
    c->set_content_margin({1, 2, 3, 4});
    SP<fixed_child> child(new fixed_child);
    child->answer = {{10.2, 5}, {100, 50}, {20.5, 8}};
    // Adding the container itself may have told the parent something, so the list is emptied to
    // count what the new child causes.
    parent->notices.clear();
    c->add_child(child.get());
    EXPECT_TRUE(c->needs_layout());
    EXPECT_EQ(parent->notices.size(), 1u) << "a new child tells the parent";

    size_constraints_answer const size = c->size_constraints(30, 40);
    // The child is offered the space inside the margins, 30 - 4 and 40 - 6, and the same 4 and 6
    // are added back to each size it answers: 10.2 becomes 14.2.
    EXPECT_EQ(child->offered, (vec2{26, 34}));
    EXPECT_EQ(size.minimum, (vec2{14.2, 11}));
    EXPECT_EQ(size.maximum, (vec2{104, 56}));
    EXPECT_EQ(size.preferred, (vec2{24.5, 14})) << "not shown: nothing snapped";

    c->set_frame({0, 0, 30, 40});
    c->layout_if_needed();
    EXPECT_EQ(child->frame(), (rect{1, 2, 27, 36}));
    parent->notices.clear();
    // A child's new size and a new window scale can both alter the container's sizes, so each call
    // gives the parent one notice.
    c->child_size_changed(child.get());
    c->on_scale_changed(2);
    EXPECT_EQ(parent->notices.size(), 2u);
}

TEST_F(themed_container_test, shown_sizes_round_up_to_pixels_within_the_offer) {
    struct snap_case {
        double minimum, offered, reported;
    };
    // At scale 1, 10.2 rounds up to 11 when 20 is offered, but stops at 10.3 when that is all
    // there is. A minimum of 12 that already exceeds the offer of 10 is reported in full, not cut
    // down.
    snap_case const cases[] = {{10.2, 10.3, 10.3}, {12, 10, 12}, {10.2, 20, 11}, {10, 10, 10}};
    shown_window w;
    SP<themed_container_control> c(new themed_container_control);
    SP<fixed_child> child(new fixed_child);
    c->add_child(child.get());
    w.attach_root(c.get());
    for (snap_case const& k : cases) {
        child->answer.minimum = {k.minimum, k.minimum};
        size_constraints_answer const size = c->size_constraints(k.offered, k.offered);
        EXPECT_EQ(size.minimum.x, k.reported) << k.minimum << " offered " << k.offered;
        EXPECT_EQ(size.minimum.y, k.reported) << k.minimum << " offered " << k.offered;
    }

    w.scale = 2;
    child->answer = {{10.2, 3.3}, {std::numeric_limits<double>::infinity(), 7.7}, {10.6, 3.3}};
    // Margins are multiplied by the UI scale when they are set, so it is held at 1 for this call
    // to store exactly 1 on each side, then restored.
    double const scale_before = set_ui_scale(1);
    c->set_content_margin({1, 1, 1, 1});
    set_ui_scale(scale_before);
    // The margins add 2 and the sums round up to half units: 10.2 + 2 = 12.2 gives 12.5, 10.6 + 2
    // = 12.6 gives 13, and 7.7 + 2 = 9.7 gives 10. An infinite maximum passes through unchanged.
    size_constraints_answer const size = c->size_constraints(50, 50);
    EXPECT_EQ(size.minimum, (vec2{12.5, 5.5})) << "halves at scale 2";
    EXPECT_EQ(size.preferred, (vec2{13, 5.5}));
    EXPECT_TRUE(std::isinf(size.maximum.x));
    EXPECT_EQ(size.maximum.y, 10);
    // The window was declared before the container and outlives it, so its root is cleared while
    // both still exist.
    w.root = nullptr;
}

TEST_F(themed_container_test, grid_spacings_from_the_theme) {
    SP<size_watching_parent> parent(new size_watching_parent);
    SP<themed_grid_container_control> grid(new themed_grid_container_control(1, 2));
    parent->add_child(grid.get());
    // Clears the pending layout, so that the notice counted below comes from the spacing change.
    parent->layout_if_needed();
    auto property_named = [](char const* name) {
        return themed_grid_container_control_class.find_property(intern_name(name));
    };
    void* owner = as_property_owner<control>(grid.get());

    // This name is an alias that writes both inside spacings. An int is accepted and read back as
    // a double, and the parent hears once although two values change.
    property_named("inside_spacing")->set(owner, value::make_int(6));
    EXPECT_EQ(grid->inside_vspacing(), 6);
    EXPECT_EQ(grid->inside_hspacing(), 6);
    EXPECT_EQ(property_named("inside_spacing")->get(owner), value::make_double(6));
    EXPECT_TRUE(grid->needs_layout());
    EXPECT_EQ(parent->notices.size(), 1u);

    parent->layout_if_needed();
    // 6.2 rounds to the 6 already stored, so neither a layout nor a notice follows.
    property_named("inside_spacing")->set(owner, value::make_double(6.2));
    EXPECT_FALSE(grid->needs_layout()) << "the same pixels change nothing";
    property_named("inside_vspacing")->set(owner, value::make_int(6));
    EXPECT_FALSE(grid->needs_layout());
    EXPECT_EQ(parent->notices.size(), 1u);

    // Now the spacings are 6 and 9, and the alias has no single value to give, so it reads as 4.
    property_named("inside_hspacing")->set(owner, value::make_int(9));
    EXPECT_TRUE(grid->needs_layout()) << "each setter compares its own spacing";
    EXPECT_EQ(property_named("inside_spacing")->get(owner), value::make_double(4)) << "unequal: 4";
    parent->layout_if_needed();
    property_named("inside_hspacing")->set(owner, value::make_int(6));
    EXPECT_TRUE(grid->needs_layout()) << "the vertical spacing's value still changes the horizontal one";

    property_named("outside_vspacing")->set(owner, value("wide"));
    EXPECT_EQ(grid->outside_vspacing(), 4) << "only numbers are read";
    EXPECT_TRUE(property_named("outside_vspacing")->is_default(owner));
    // The alias reports itself as default although both spacings are 6 at this point; resetting
    // takes the property of the single direction, as shown below.
    EXPECT_TRUE(property_named("inside_spacing")->is_default(owner));
    property_named("inside_spacing")->reset(owner);
    EXPECT_EQ(grid->inside_vspacing(), 6) << "the alias resets nothing";
    property_named("inside_vspacing")->reset(owner);
    EXPECT_EQ(grid->inside_vspacing(), 4);

    double const scale_before = set_ui_scale(2);
    // Setters multiply by the UI scale, so 4 is stored as 8, and the default check against a plain
    // 4 then fails even though the caller passed the default.
    grid->set_outside_hspacing(4);
    EXPECT_EQ(grid->outside_hspacing(), 8);
    EXPECT_FALSE(property_named("outside_hspacing")->is_default(owner)) << "compared with an unscaled 4";
    grid->set_outside_spacing(3);
    EXPECT_EQ(grid->outside_vspacing(), 6);
    EXPECT_EQ(grid->outside_hspacing(), 6);
    set_ui_scale(scale_before);
}

struct tip_shape {
    std::string root_class;
    bool container;
    std::vector<std::string> lines;
};

// Reduces a tip to values that compare easily. The cast tells the single-child container from the
// other kind of root, and each label is checked on the way for its class and for sharing the tip's
// theme.
tip_shape shape_of(control* tip) {
    tip_shape shape{tip->theme_classes().to_string(), dynamic_cast<themed_container_control*>(tip) != nullptr, {}};
    for (control* label = tip->first_child(); label; label = label->next_sibling()) {
        EXPECT_EQ(label->theme_classes().to_string(), "tool_tip_label_control");
        EXPECT_EQ(label->current_theme(), tip->current_theme());
        shape.lines.push_back(tool_tip_line(label));
    }
    return shape;
}

TEST_F(themed_container_test, tool_tip_trees) {
    // The theme sets nothing but the label opacity, and 0.5 is exact in a float, so the labels can
    // be compared with == below.
    SP<test_theme> t(new test_theme({{"tool_tip_label_control", 0, "opacity", value::make_double(0.5)}}));
    EXPECT_EQ(make_tool_tip_control(t.get(), ""), nullptr);
    struct tip_case {
        char const* text;
        bool container;
        std::vector<std::string> lines;
    };
    // Empty lines are dropped, so "a\n\nb\n" leaves two labels. A lone line break still yields a
    // tip, one with no labels, unlike the empty text above, which yields null. The container is
    // used when the text is one line without a break.
    tip_case const cases[] = {
        {"a\n\nb\n", false, {"a", "b"}},
        {"\n", false, {}},
        {"one line", true, {"one line"}},
        {"one\ntwo", false, {"one", "two"}},
    };
    for (tip_case const& k : cases) {
        SP<control> tip = make_tool_tip_control(t.get(), k.text);
        ASSERT_NE(tip, nullptr) << k.text;
        EXPECT_EQ(tip->current_theme(), t.get());
        tip_shape const shape = shape_of(tip.get());
        EXPECT_EQ(shape.root_class, "tool_tip_control") << k.text;
        EXPECT_EQ(shape.container, k.container) << k.text;
        EXPECT_EQ(shape.lines, k.lines) << k.text;
        for (control* label = tip->first_child(); label; label = label->next_sibling()) {
            EXPECT_EQ(static_cast<label_control*>(label)->opacity(), 0.5f) << "styled by the theme given";
        }
    }
}

}  // namespace
