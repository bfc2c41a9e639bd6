// Measuring and placing children in a row or column: spacing around empty
// children, stretch and centre masks, the size cache, replacing the child
// list in place, and children that answer unusable sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/ui/support/sized_control.h"
#include "ui/layout/linear_container_control.h"

namespace {

// Owns a container and its children, added in the order of sizes. Orientation 1 runs along x and 0
// along y.
struct line {
    SP<linear_container_control> box;
    std::vector<SP<sized_control>> children;

    line(int orientation, std::vector<vec2> const& sizes) : box(new linear_container_control(orientation)) {
        for (vec2 s : sizes) {
            children.emplace_back(new sized_control(s));
            box->insert_child(children.back().get(), box->children().size());
        }
    }
    void lay_out(rect frame) {
        box->set_frame(frame);
        box->layout_if_needed();
    }
};

// Spacing is counted between children with some length: 10 + 4 + 10 = 24, with the zero-wide one
// in the middle adding no second gap. Margins count even without children, so 3 on each side gives
// 6.
TEST(LinearContainer, measures_children_with_spacing_only_between_non_empty_ones) {
    struct measure_case {
        std::vector<double> widths;
        double spacing;
        double margin;
        double expected;
    };
    measure_case const cases[] = {
        {{10, 0, 10}, 4, 0, 24},
        {{10, 0, 10}, 4, 3, 30},
        {{}, 4, 3, 6},
        {{0, 0}, 4, 2, 4},
        {{5}, 4, 0, 5},
    };
    for (measure_case const& k : cases) {
        std::vector<vec2> sizes;
        for (double w : k.widths) sizes.push_back({w, 7});
        line l(1, sizes);
        l.box->set_spacing(k.spacing);
        l.box->set_content_margin({k.margin, k.margin, k.margin, k.margin});
        size_constraints_answer const a = l.box->size_constraints(500, 40);
        EXPECT_EQ(a.preferred.x, k.expected) << k.widths.size() << " children, margin " << k.margin;
        // Across the row, a child of zero width still counts with its height of 7; only a
        // container without children has none.
        EXPECT_EQ(a.preferred.y, 2 * k.margin + (k.widths.empty() ? 0 : 7));
        EXPECT_EQ(a.minimum, a.preferred);
        EXPECT_TRUE(std::isinf(a.maximum.x));
    }
}

// The gap after the first child is added once, 10 + 4 = 14. The empty child sits there with no
// width and adds no gap after it, so the third child starts at 14 as well.
TEST(LinearContainer, an_empty_child_sits_where_the_next_one_starts) {
    line l(1, {{10, 5}, {0, 5}, {10, 5}});
    l.box->set_spacing(4);
    l.lay_out({0, 0, 100, 20});
    EXPECT_EQ(l.children[0]->frame(), (rect{0, 0, 10, 20}));
    EXPECT_EQ(l.children[1]->frame(), (rect{14, 0, 14, 20}));
    EXPECT_EQ(l.children[2]->frame(), (rect{14, 0, 24, 20}));
}

TEST(LinearContainer, stretch_children_share_the_free_length) {
    line both(1, {{10, 5}, {30, 5}});
    both.box->set_spacing(4);
    // Every bit is set, so both children stretch. Their preferred widths of 10 and 30 play no
    // part: (100 - 4) / 2 = 48 for each.
    both.box->set_stretch_mask(-1);
    both.lay_out({0, 0, 100, 20});
    EXPECT_EQ(both.children[0]->frame(), (rect{0, 0, 48, 20}));
    EXPECT_EQ(both.children[1]->frame(), (rect{52, 0, 100, 20}));

    line crowded(0, {{5, 60}, {5, 10}, {5, 60}});
    // Bit 1 names the middle child. The others need 60 + 60 = 120 of 100, so the free length would
    // be -20 and is held at 0.
    crowded.box->set_stretch_mask(2);
    crowded.lay_out({0, 0, 20, 100});
    EXPECT_EQ(crowded.children[1]->frame().y1 - crowded.children[1]->frame().y0, 0) << "free space never below 0";

    line unnamed(1, {{10.4, 5}});
    // Bit 5 stands for a sixth child that does not exist. The only child keeps its own width, 10.4
    // rounded to 10.
    unnamed.box->set_stretch_mask(1 << 5);
    unnamed.lay_out({0, 0, 100, 20});
    EXPECT_EQ(unnamed.children[0]->frame(), (rect{0, 0, 10, 20})) << "rounded, but no share";
}

// Bits 0 to 30 each name one child, and bit 31 stands for child 31 and all after it. Children 0 to
// 30 are not centred here and fill the height of 30. The later ones sit at (30 - 10) / 2 = 10,
// except child 32, which would be 40 high and is held to the full height instead of sticking out.
TEST(LinearContainer, centre_bit_31_covers_every_later_child) {
    std::vector<vec2> sizes(34, vec2{1, 10});
    sizes[32] = {1, 40};
    line l(1, sizes);
    l.box->set_center_mask(static_cast<int32_t>(0x80000000u));
    l.lay_out({0, 0, 200, 30});
    for (int i = 0; i < 34; ++i) {
        rect const f = l.children[i]->frame();
        if (i < 31 || i == 32) {
            EXPECT_EQ(f.y0, 0) << i;
            EXPECT_EQ(f.y1, 30) << i;
        } else {
            EXPECT_EQ(f.y0, 10) << i;
            EXPECT_EQ(f.y1, 20) << i;
        }
    }
}

// The cached answer belongs to one available size, so a change from 80 to 81 in height alone asks
// the children again, once each.
TEST(LinearContainer, the_same_available_size_asks_no_child_again) {
    line l(0, {{10, 10}, {10, 20}});
    vec2 const first = l.box->size_constraints(50, 80).preferred;
    int const asked = l.children[0]->asks;
    EXPECT_EQ(l.box->size_constraints(50, 80).preferred, first);
    EXPECT_EQ(l.children[0]->asks, asked);
    l.box->size_constraints(50, 81);
    EXPECT_EQ(l.children[0]->asks, asked + 1);
    // Along the column, each child is offered what the earlier ones left: 81 - 10 = 71.
    EXPECT_EQ(l.children[1]->last_available, (vec2{50, 81 - 10}));

    l.children[0]->answer.preferred = {10, 30};
    // The container cannot see the new answer by itself. Only this notice makes it measure again,
    // giving 30 + 20 = 50; without it the cached size would come back.
    l.box->child_size_changed(l.children[0].get());
    EXPECT_EQ(l.box->size_constraints(50, 81).preferred.y, 50) << "a child's notice drops the cache";
}

// set_children has to keep a child that is in both lists attached throughout. Removing and adding
// it again would lose its focus and hover state and reset the key input of the window.
TEST(LinearContainer, reordering_the_children_keeps_them_attached_focused_and_hovered) {
    fake_window w;
    line l(1, {{10, 5}, {20, 5}, {30, 5}});
    w.attach_root(l.box.get());
    sized_control* a = l.children[0].get();
    sized_control* b = l.children[1].get();
    sized_control* c = l.children[2].get();
    a->focusable = b->focusable = c->focusable = true;
    b->focus(nullptr);
    b->add_attributes(attr_hover, false);
    // Taken after the focus change, so only resets caused by set_children would make a difference.
    int const resets = w.key_input_resets;

    l.box->set_children({c, b, a});
    EXPECT_TRUE(b->has_focus());
    EXPECT_TRUE(b->attributes() & attr_hover);
    EXPECT_EQ(w.key_input_resets, resets) << "nothing left the tree";
    std::vector<control*> focusable;
    l.box->collect_focusable(&focusable);
    EXPECT_EQ(focusable, (std::vector<control*>{c, b, a}));
    l.lay_out({0, 0, 100, 10});
    EXPECT_EQ(c->frame().x0, 0);
    // In the new order c and b come first, 30 + 20 = 50.
    EXPECT_EQ(a->frame().x0, 50);

    SP<sized_control> d(new sized_control({5, 5}));
    // Now a and c really leave and d joins, while b stays and keeps its focus. The SP entries in
    // l.children keep a and c alive, so their parent can still be read.
    l.box->set_children({d.get(), b});
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(d->parent(), l.box.get());
    EXPECT_TRUE(b->has_focus());
    EXPECT_EQ(l.box->children(), (std::vector<control*>{d.get(), b}));
}

TEST(LinearContainer, unusable_child_sizes_leave_frames_finite) {
    double const nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // Mask 0 uses the sizes the children ask for and -1 shares out the free length, so the bad
    // values pass through both ways of computing a length.
    for (int mask : {0, -1}) {
        line l(0, {{nan, nan}, {inf, -inf}, {-5, 1e300}, {10, 10}});
        l.box->set_stretch_mask(mask);
        vec2 const size = l.box->size_constraints(100, 100).preferred;
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
        l.lay_out({0, 0, 100, 100});
        for (auto const& child : l.children) {
            rect const f = child->frame();
            EXPECT_TRUE(std::isfinite(f.x0) && std::isfinite(f.y0) && std::isfinite(f.x1) && std::isfinite(f.y1))
                << f.x0 << " " << f.y0 << " " << f.x1 << " " << f.y1;
        }
    }
}

}  // namespace
