// Restyling: a theme's style applied on adding, on attribute and class
// changes, and properties reset when a control moves to another theme.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/control/themed_control.h"

namespace {

// Defined ahead of the registration below, which takes its address: globals in one file are set up
// from top to bottom.
theme_class styled_class;

// Two properties a theme may set, with the calls to their setters counted.
class styled_control : public themed_control {
public:
    ::theme_class* theme_class() const override { return &styled_class; }
    void on_attributes_changed() override { ++attribute_changes; }
    void on_style_changed() override { ++style_changes; }

    int fg() const { return fg_; }
    // Counts the calls and not the changes, so a test can notice a setter being called again with
    // the value it already had.
    void set_fg(int v) {
        fg_ = v;
        ++fg_sets;
    }
    double spacing() const { return spacing_; }
    void set_spacing(double v) { spacing_ = v; }

    int fg_ = 0;
    double spacing_ = 0;
    int fg_sets = 0;
    int attribute_changes = 0;
    int style_changes = 0;
};

// The base class is made ready first, then the properties are added with their defaults, 0 and
// 0.0, and finalise comes last. The defaults are what a reset goes back to.
void declare_styled() {
    ensure_theme_class(&themed_control_class);
    add_property_impl("fg", &styled_control::fg, &styled_control::set_fg, 0, &styled_class);
    add_property_impl("spacing", &styled_control::spacing, &styled_control::set_spacing, 0.0, &styled_class);
    styled_class.finalise();
}

theme_class_registration styled_registration(&styled_class, "styled_control", &themed_control_class, &declare_styled);

struct Restyle : ::testing::Test {
    // The properties have to be declared before a theme's rules can find them by name.
    Restyle() { ensure_theme_class(&styled_class); }

    // A rule is the class name it matches, the attributes the control must have, the property and
    // its value.
    static SP<test_theme> make_theme(std::vector<test_theme::rule> rules) { return SP<test_theme>(new test_theme(std::move(rules))); }
    static SP<styled_control> make_styled() { return SP<styled_control>(new styled_control); }
};

// Theme a sets both properties, theme b just fg. If the move only applied b's rules, the spacing
// of 2 from a would stay behind in a control that no longer has that theme.
TEST_F(Restyle, adding_under_another_theme_resets_what_the_new_style_leaves_unset) {
    SP<test_theme> a = make_theme({{"styled_control", 0, "fg", value::make_int(1)},
                                   {"styled_control", 0, "spacing", value::make_double(2)}});
    SP<test_theme> b = make_theme({{"styled_control", 0, "fg", value::make_int(3)}});
    SP<styled_control> child = make_styled();
    child->set_theme(a.get());
    EXPECT_EQ(child->fg(), 1);
    EXPECT_EQ(child->spacing(), 2);

    SP<control> parent(new control);
    parent->set_theme(b.get());
    // The child had its own theme until here; being added gives it the parent's.
    parent->add_child(child.get());
    EXPECT_EQ(child->current_theme(), b.get());
    EXPECT_EQ(child->fg(), 3);
    EXPECT_EQ(child->spacing(), 0) << "unset by the new theme: back to its default";
}

// The counterpart of the reset above: it takes place when one theme is replaced by a different
// one. With the same theme before and after, or none before, there are no leftovers to clear.
TEST_F(Restyle, adding_under_the_same_theme_or_from_none_applies_over_the_current_values) {
    SP<test_theme> a = make_theme({{"styled_control", 0, "fg", value::make_int(1)}});
    for (bool had_theme : {true, false}) {
        SP<styled_control> child = make_styled();
        if (had_theme) child->set_theme(a.get());
        // Set by hand and named by no rule, so a reset would show as 0.
        child->set_spacing(7);
        SP<control> parent(new control);
        parent->set_theme(a.get());
        parent->add_child(child.get());
        EXPECT_EQ(child->fg(), 1) << had_theme;
        EXPECT_EQ(child->spacing(), 7) << had_theme;
    }
}

TEST_F(Restyle, the_whole_added_subtree_is_styled_and_told) {
    SP<test_theme> a = make_theme({{"styled_control", 0, "fg", value::make_int(4)}});
    SP<styled_control> child = make_styled();
    SP<styled_control> grandchild = make_styled();
    child->add_child(grandchild.get());
    SP<control> parent(new control);
    parent->set_theme(a.get());
    // Taken just before the add, so that notices from building the subtree do not count. The
    // difference of one then also shows that the grandchild is not told twice.
    int const before = grandchild->style_changes;
    parent->add_child(child.get());
    EXPECT_EQ(grandchild->current_theme(), a.get());
    EXPECT_EQ(grandchild->fg(), 4);
    EXPECT_EQ(grandchild->style_changes, before + 1);
}

// The rule asks for the selected attribute, so fg stays 0 until that is added. From then on
// matches, counted by the theme, shows whether it was consulted again.
TEST_F(Restyle, an_unchanged_attribute_set_neither_restyles_nor_reports) {
    SP<test_theme> a = make_theme({{"styled_control", attr_selected, "fg", value::make_int(9)}});
    SP<styled_control> c = make_styled();
    c->set_theme(a.get());
    EXPECT_EQ(c->fg(), 0);

    c->add_attributes(attr_selected, false);
    EXPECT_EQ(c->fg(), 9);
    EXPECT_EQ(c->attribute_changes, 1);
    int const matches = a->matches;

    c->add_attributes(attr_selected, false);
    c->set_attribute(attr_selected, true, false);
    // Removing an attribute the control does not have leaves the set as it was, just like adding
    // one it has.
    c->remove_attributes(attr_pressed, false);
    EXPECT_EQ(a->matches, matches);
    EXPECT_EQ(c->attribute_changes, 1);

    // The set really changes here, back to empty, and is reported as the second change.
    c->toggle_attributes(attr_selected, false);
    EXPECT_EQ(c->attributes(), 0u);
    EXPECT_EQ(c->attribute_changes, 2);
}

// The notice follows from the theme, class or parent changing, not from a property being set. A
// control that computes something from its style can rely on it even under an empty theme.
TEST_F(Restyle, a_control_the_theme_gives_nothing_still_hears_its_style_changed) {
    SP<test_theme> empty = make_theme({});
    SP<styled_control> c = make_styled();
    c->set_theme(empty.get());
    EXPECT_EQ(c->style_changes, 1);
    c->set_theme_class("other");
    EXPECT_EQ(c->style_changes, 2);
    SP<control> parent(new control);
    parent->set_theme(empty.get());
    SP<styled_control> d = make_styled();
    parent->add_child(d.get());
    EXPECT_EQ(d->style_changes, 1);
}

// Dropping red has to undo its fg, so the properties go back to their defaults before the
// remaining rules are applied; spacing ends at 5 again because wide still sets it.
TEST_F(Restyle, a_class_change_resets_then_applies_the_new_classes_style) {
    SP<test_theme> a = make_theme({{"red", 0, "fg", value::make_int(1)}, {"wide", 0, "spacing", value::make_double(5)}});
    SP<styled_control> c = make_styled();
    c->set_theme_class("red wide");
    c->set_theme(a.get());
    EXPECT_EQ(c->fg(), 1);
    EXPECT_EQ(c->spacing(), 5);
    c->set_theme_class("wide");
    EXPECT_EQ(c->fg(), 0);
    EXPECT_EQ(c->spacing(), 5);
    // The setter count catches a needless reset, which would leave fg at 0 and so not show in its
    // value.
    int const sets = c->fg_sets;
    c->set_theme_class("wide");
    EXPECT_EQ(c->fg_sets, sets) << "an equal list changes nothing";
}

TEST_F(Restyle, a_value_of_the_wrong_kind_leaves_the_property_alone) {
    SP<test_theme> a = make_theme({{"styled_control", 0, "fg", value("not a number")}});
    SP<styled_control> c = make_styled();
    // Counted by the setter, so sets is taken after it. Neither the new theme nor the restyle
    // afterwards may then call the setter, even with the same 6.
    c->set_fg(6);
    int const sets = c->fg_sets;
    c->set_theme(a.get());
    c->restyle_subtree(false);
    EXPECT_EQ(c->fg(), 6);
    EXPECT_EQ(c->fg_sets, sets);
}

TEST(Lightness, the_brightest_channel_picks_exactly_one_lightness_attribute) {
    struct lightness_case {
        color c;
        uint64_t expected;
    };
    std::vector<lightness_case> const cases = {
        {{0, 0, 0, 1}, attr_file_dark},           {{1, 1, 1, 1}, attr_file_light},
        {{0.09f, 0, 0, 1}, attr_file_dark},       {{0, 0.1f, 0, 1}, attr_file_medium_dark},
        {{0, 0, 0.29f, 1}, attr_file_medium_dark}, {{0.3f, 0.1f, 0, 1}, attr_file_medium},
        {{0.2f, 0.59f, 0.1f, 0}, attr_file_medium}, {{0, 0, 0.6f, 1}, attr_file_light},
        {{0.05f, 0.05f, 0.05f, 0}, attr_file_dark},  // alpha does not count
    };
    uint64_t const four = attr_file_dark | attr_file_medium_dark | attr_file_medium | attr_file_light;
    SP<control> c(new control);
    // Starts with two lightness attributes at once, a state the setter has to clean up, and with
    // one unrelated bit that must survive. The control is reused, so each case also has to clear
    // the result of the one before.
    c->add_attributes(attr_selected | attr_file_light | attr_file_dark, false);
    for (lightness_case const& k : cases) {
        c->set_lightness_attributes(k.c);
        EXPECT_EQ(c->attributes() & four, k.expected) << k.c.r << " " << k.c.g << " " << k.c.b;
        EXPECT_TRUE(c->attributes() & attr_selected) << "other bits stay";
    }
    EXPECT_EQ(attribute_named("file_dark"), attr_file_dark);
    EXPECT_EQ(attribute_named("right_overhang"), attr_right_overhang);
    // The column attributes are consecutive bits, so column 8 is the first one moved up by 7.
    EXPECT_EQ(attribute_named("column_8"), attr_column_1 << 7);
    // An unknown name gives no bits, which is harmless when joined with others.
    EXPECT_EQ(attribute_named("no_such"), 0u);
}

}  // namespace
