// A loaded theme styling probe controls: the matching order, the class,
// attribute and parent tests, the "no such prop " line, and application
// at once or through animations on a stepped clock.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/control/property_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/theme/interned_names.h"

namespace {

// Loads short rule lists into a theme, puts probe controls under a root and reads back what the
// rules wrote. A test calls load first, since it creates the theme and the root the other helpers
// need. Time comes from stepped_now, shared by the whole file and served as the UI clock, so
// animations advance by the steps a test takes. The flag passed to restyles and attribute changes
// chooses between animating to the new values and applying them at once.
double stepped_now = 0;
double stepped_clock() { return stepped_now; }

struct ThemeApplication : ::testing::Test {
    ThemeApplication() {
        // The clock is installed before any control exists, and the time is set back to 100
        // because stepped_now keeps its value from one test to the next.
        set_ui_clock(stepped_clock);
        stepped_now = 100;
    }
    // Detaches the root while the window still exists, then takes the stepped clock away. The root
    // is null if load was not called.
    ~ThemeApplication() override {
        if (root) root->set_window(nullptr);
        set_ui_clock(nullptr);
    }

    void load(std::string const& rules) {
        files.add("Packages/T/T.corvane-theme", rules);
        t = files.load("T.corvane-theme");
        root = new probe_control;
        w.attach_root(root.get());
    }
    // Classes and attributes are set before add_child, because joining a themed tree styles the
    // control at once and the tests read the result straight away. Null classes leave the class
    // list unset.
    SP<probe_control> child(control* parent, char const* classes, uint64_t bits = 0) {
        SP<probe_control> c = new probe_control;
        if (classes) c->set_theme_class(classes);
        c->set_attributes(bits, false);
        parent->add_child(c.get());
        return c;
    }
    // Moves the clock before stepping, so both agree on the time. Only the root and its direct
    // children are stepped, not deeper descendants.
    void step_to(double now) {
        stepped_now = now;
        root->step_animations(now);
        for (control* c = root->first_child(); c; c = c->next_sibling()) c->step_animations(now);
    }

    theme_files files;
    SP<loaded_theme> t;
    fake_window w;
    SP<probe_control> root;
};

TEST_F(ThemeApplication, two_and_three_class_rules_match_in_order) {
    // The names of a two-class rule must appear in order but may have others around them: "a x b"
    // matches and "b a" does not. "a c b" matches the first rule but not the second, whose three
    // names are in another order.
    load(R"j([
        {"class": "a b", "count": 1},
        {"class": "a b c", "label": "exact"},
    ])j");
    root->set_theme(t.get());
    struct row {
        char const* classes;
        int count;
        char const* label;
    } const rows[] = {
        {"a b", 1, ""}, {"a x b", 1, ""}, {"a b x", 1, ""}, {"b a", 0, ""}, {"a b c", 1, "exact"}, {"a c b", 1, ""},
    };
    for (row const& r : rows) {
        SP<probe_control> c = child(root.get(), r.classes);
        EXPECT_EQ(c->count(), r.count) << r.classes;
        EXPECT_EQ(c->label(), r.label) << r.classes;
        root->remove_child(c.get());
    }
}

TEST_F(ThemeApplication, a_control_without_classes_matches_by_its_class_name_and_later_classes_win) {
    // The rule for b stands first in the file, so file order alone would leave the count at 1.
    // Getting 2 shows that the order of the control's own classes decides.
    load(R"j([
        {"class": "b", "count": 2},
        {"class": "a", "count": 1},
        {"class": "probe_control", "label": "by name"},
    ])j");
    root->set_theme(t.get());
    EXPECT_EQ(root->label(), "by name");
    SP<probe_control> ab = child(root.get(), "a b");
    EXPECT_EQ(ab->count(), 2) << "the rules of the second class are written after the first's";
}

TEST_F(ThemeApplication, parents_find_the_nearest_matching_ancestors_in_order) {
    // Parents are listed from the outermost inwards: the hovered check must be above the box, and
    // the list above that check.
    load(R"j([
        {"class": "box", "parents": [{"class": "list"}, {"class": "check", "attributes": ["hover"]}], "count": 7},
    ])j");
    root->set_theme(t.get());
    SP<probe_control> list = child(root.get(), "list");
    SP<probe_control> check = child(list.get(), "check", attr_hover);
    SP<probe_control> box = child(check.get(), "box");
    EXPECT_EQ(box->count(), 7);
    check->set_attributes(0, false);
    // Clears the 7 by hand, so the next check sees only what this restyle writes.
    box->set_count(0);
    box->restyle_subtree(false);
    EXPECT_EQ(box->count(), 0) << "the checkbox above must be hovered";

    SP<probe_control> lone = child(root.get(), "check", attr_hover);
    SP<probe_control> lone_box = child(lone.get(), "box");
    EXPECT_EQ(lone_box->count(), 0) << "no list above the hovered checkbox";
}

TEST_F(ThemeApplication, a_property_the_class_lacks_logs_one_line_per_match) {
    load(R"j([{"class": "a b", "no_such_thing": 1, "count": 3, "ghost": {"target": 1, "speed": 1}}])j");
    root->set_theme(t.get());
    // Drops whatever loading and styling the root logged, so that only the child's match is looked
    // at. The literal property gives the one expected line; the unknown "ghost", written as an
    // animation, gives none.
    files.log.lines.clear();
    SP<probe_control> c = child(root.get(), "a b x");
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(files.log.containing("no such prop "),
              std::vector<std::string>{"no such prop no_such_thing when matching a b against a b x"});
}

TEST_F(ThemeApplication, an_animated_restyle_starts_nothing_at_the_target_and_restarts_from_the_current_value) {
    load(R"j([
        {"class": "probe_control", "opacity": {"target": 0.5, "speed": 5, "interpolation": "smoothstep"}},
        {"class": "probe_control", "attributes": ["hover"], "opacity": {"target": 0.9, "speed": 5}},
    ])j");
    root->set_theme(t.get());
    EXPECT_EQ(root->opacity(), 0.5) << "a new theme applies without animation";
    root->restyle_subtree(true);
    EXPECT_FALSE(root->has_animations()) << "already at its target";

    // The speed is in units per second: from 0.5 to 0.9 at speed 5 takes 0.4 / 5 = 0.08 s, so at
    // 100.04 the opacity is 0.7.
    root->add_attributes(attr_hover, true);
    ASSERT_TRUE(root->find_animation(intern_name("opacity")));
    step_to(100.04);
    EXPECT_NEAR(root->opacity(), 0.5 + 0.4 * 0.5, 1e-9) << "half of 0.08 s";
    root->remove_attributes(attr_hover, true);
    // The way back starts at 0.7, so it covers 0.2 and takes 0.04 s. The cast is needed to read
    // the duration, and it gives null if another kind of animation is running.
    auto* back = dynamic_cast<property_animation*>(root->find_animation(intern_name("opacity")));
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->duration(), 0.2 / 5, 1e-9) << "from the current value";
    step_to(100.2);
    EXPECT_EQ(root->opacity(), 0.5);
    EXPECT_FALSE(root->has_animations());
}

TEST_F(ThemeApplication, without_animation_an_animated_property_jumps_and_its_animation_stops) {
    load(R"j([
        {"class": "probe_control", "opacity": {"target": 0.2, "speed": 1}},
        {"class": "probe_control", "attributes": ["hover"], "opacity": {"target": 0.8, "speed": 1}},
    ])j");
    root->set_theme(t.get());
    root->add_attributes(attr_hover, true);
    ASSERT_TRUE(root->has_animations());
    // No time has passed, so the move to 0.8 is still under way. It has to be dropped as well as
    // overwritten, or a later step would carry the opacity off again.
    root->remove_attributes(attr_hover, false);
    EXPECT_FALSE(root->has_animations());
    EXPECT_EQ(root->opacity(), 0.2);
}

TEST_F(ThemeApplication, a_texture_loop_keeps_its_phase_across_restyles) {
    load(R"j([{"class": "probe_control", "count": {"keyframes": [1, 2, 3, 4], "frame_time": 0.1}}])j");
    root->set_theme(t.get());
    control_animation* running = root->find_animation(intern_name("count"));
    ASSERT_TRUE(running) << "a looping keyframe animation runs even when applied at once";
    // Frames last 0.1 s, so 0.25 s after the start the third is showing, with the value 3.
    step_to(100.25);
    EXPECT_EQ(root->count(), 3);
    root->restyle_subtree(true);
    EXPECT_EQ(root->find_animation(intern_name("count")), running) << "the same frames keep running";
    // At 0.35 s the fourth frame is due. A loop begun again at 100.25 would be only about 0.1 s in
    // and could not show 4 yet.
    step_to(100.35);
    EXPECT_EQ(root->count(), 4);
}

TEST_F(ThemeApplication, keyframes_without_loop_applied_at_once_set_the_last_frame) {
    // With "loop" false the frames come to an end, so there is a final value to set at once; a
    // loop has none and has to run.
    load(R"j([{"class": "probe_control", "count": {"keyframes": [1, 2, 3], "loop": false}}])j");
    root->set_theme(t.get());
    EXPECT_EQ(root->count(), 3);
    EXPECT_FALSE(root->has_animations());
}

TEST_F(ThemeApplication, a_literal_stops_the_animation_of_its_property) {
    load(R"j([
        {"class": "probe_control", "opacity": {"target": 0.2, "speed": 1}},
        {"class": "probe_control", "attributes": ["hover"], "opacity": 0.6},
    ])j");
    root->set_theme(t.get());
    // Moves the opacity away from its 0.2 target, because a restyle that finds the value already
    // there starts no animation.
    root->set_opacity(0.9);
    root->restyle_subtree(true);
    ASSERT_TRUE(root->has_animations());
    // Both rules now match and the later one gives a plain number. Even with animation asked for,
    // the value is set directly and the running animation must end, or it would go on towards 0.2.
    root->add_attributes(attr_hover, true);
    EXPECT_FALSE(root->has_animations());
    EXPECT_EQ(root->opacity(), 0.6);
}

}  // namespace
