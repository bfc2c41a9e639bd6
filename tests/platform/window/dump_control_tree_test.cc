// The control-tree dump: classes, attribute names, place and size, and only
// the children under the point.

#include <gtest/gtest.h>

#include <string>

#include "platform/window/dump_control_tree.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/control/control.h"

namespace {

TEST(dump_control_tree, names_every_attribute_bit_as_the_theme_rules_do) {
    // The toolkit's own name lookup is the independent side.
    for (int bit = 1; bit <= 46; ++bit)
        EXPECT_EQ(attribute_named(attribute_bit_name(bit)), uint64_t{1} << bit) << attribute_bit_name(bit);
    EXPECT_STREQ(attribute_bit_name(47), "unknown");
    EXPECT_STREQ(attribute_bit_name(63), "unknown");
}

TEST(dump_control_tree, lists_the_controls_under_the_point_indented) {
    SP<control> root(new control);
    root->set_theme_class("window_root");
    root->set_frame({0, 0, 300, 200});
    SP<control> left(new control), right(new control), inner(new control);
    left->set_theme_class("pane left_pane");
    right->set_theme_class("pane");
    inner->set_theme_class("button");
    root->add_child(left.get());
    root->add_child(right.get());
    left->add_child(inner.get());
    left->set_frame({0, 0, 150, 200});
    right->set_frame({150, 0, 300, 200});
    inner->set_frame({10, 20, 60, 40});
    // Hover (bit 0) is never listed; the others in bit order.
    inner->set_attributes(attr_hover | attr_selected | attr_pressed | (uint64_t{1} << 50), false);

    std::string const at_button = dump_control_tree(root.get(), 0, 15, 25);
    EXPECT_EQ(at_button,
              "window_root pos: 0,0 size: 300,200\n"
              " pane left_pane pos: 0,0 size: 150,200\n"
              "  button [pressed, selected, unknown] pos: 10,20 size: 50,20\n");
    // Right and bottom edges are outside; the point is the root's.
    EXPECT_EQ(dump_control_tree(root.get(), 0, 150, 10),
              "window_root pos: 0,0 size: 300,200\n"
              " pane pos: 150,0 size: 150,200\n");
    EXPECT_EQ(dump_control_tree(inner.get(), 2, 0, 0),
              "  button [pressed, selected, unknown] pos: 10,20 size: 50,20\n");
}

}  // namespace
