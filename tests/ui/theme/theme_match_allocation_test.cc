// Matching allocates nothing: every allocation of this test program is
// counted while a loaded theme matches a tree of controls into a record.

#include <gtest/gtest.h>

#include "tests/support/counting_allocator.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/theme/theme_files.h"

namespace {

TEST(theme_match_allocation, matching_a_tree_allocates_nothing) {
    theme_files f;
    f.add("Packages/T/T.corvane-theme", R"j([
        {"class": "probe_control", "count": 1, "tint": "var(--bluish)"},
        {"class": "a b", "attributes": ["hover"], "opacity": {"target": 0.5, "speed": 2}},
        {"class": "b", "parents": [{"class": "a"}, {"attributes": ["selected"]}], "count": {"keyframes": [1, 2]}},
        {"class": "a b c", "label": "three"},
    ])j");
    SP<loaded_theme> t = f.load("T.corvane-theme");
    SP<probe_control> top = new probe_control;
    top->set_theme_class("a");
    SP<probe_control> middle = new probe_control;
    middle->set_attributes(attr_selected, false);
    SP<probe_control> leaf = new probe_control;
    leaf->set_theme_class("a b c");
    leaf->set_attributes(attr_hover, false);
    top->add_child(middle.get());
    middle->add_child(leaf.get());

    style_record record;
    unsigned long const before = test_support::allocations.load();
    uint32_t matched = 0;
    for (int round = 0; round < 100; ++round) {
        for (control* c : {static_cast<control*>(top.get()), static_cast<control*>(middle.get()),
                           static_cast<control*>(leaf.get())}) {
            record.clear();
            t->style_match(*c, &record);
            matched += record.count;
        }
    }
    EXPECT_EQ(test_support::allocations.load(), before);
    // The top matches nothing; the middle, without classes, probe_control's
    // rule; the leaf "a b", "b" through both parents and "a b c".
    EXPECT_EQ(matched, 100u * (0 + 2 + 3));
}

}  // namespace
