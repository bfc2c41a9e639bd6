// The side-bar entry row lays out its icon, name and badge: its preferred
// size from its children's, the icon left, the badge against the right
// edge, each centred on the row's height; and it takes the badge's git
// state as its own.

#include "app/side_bar/side_bar_vcs_row.h"

#include <gtest/gtest.h>

#include "app/side_bar/side_bar_icon.h"
#include "app/side_bar/vcs_status_badge.h"
#include "core/init_core.h"
#include "ui/label/label_control.h"
#include "vcs/git_status.h"

namespace {

// Children of a fixed preferred size.
template <class base>
class sized : public base {
public:
    template <class... A>
    sized(vec2 size, A&&... args) : base(std::forward<A>(args)...), size(size) {}
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, size, size}; }
    vec2 size;
};

struct frame_case {
    char const* what;
    bool icon, badge;
    rect margin;  // logical; the UI scale is 1
    vec2 preferred;
    rect icon_frame, label_frame, badge_frame;
};

TEST(side_bar_vcs_row, children_are_placed_across_the_row_and_centred_on_it) {
    init_core();
    // Icon 16 x 16, label 50 x 12, badge 8 x 8, spacing 4, frame 120 x 20.
    frame_case const cases[] = {
        {"label alone", false, false, {0, 0, 0, 0}, {50, 12}, {}, {0, 4, 120, 16}, {}},
        {"icon and label", true, false, {0, 0, 0, 0}, {70, 16}, {0, 2, 16, 18}, {20, 4, 120, 16}, {}},
        {"all three", true, true, {0, 0, 0, 0}, {82, 16}, {0, 2, 16, 18}, {20, 4, 112, 16}, {112, 6, 120, 14}},
        {"with margins", true, true, {2, 1, 6, 3}, {90, 20}, {2, 1, 18, 17}, {22, 3, 106, 15}, {106, 5, 114, 13}},
    };
    for (frame_case const& c : cases) {
        SCOPED_TRACE(c.what);
        SP<control> icon = c.icon ? SP<control>(new sized<side_bar_icon>({16, 16})) : nullptr;
        SP<label_control> label(new sized<label_control>({50, 12}, substring("name")));
        SP<control> badge = c.badge ? SP<control>(new sized<themed_control>({8, 8})) : nullptr;
        SP<side_bar_vcs_row> row(new side_bar_vcs_row(icon, label, badge));
        row->set_content_margin(c.margin);
        vec2 const preferred = row->size_constraints(0, 0).preferred;
        EXPECT_EQ(preferred.x, c.preferred.x);
        EXPECT_EQ(preferred.y, c.preferred.y);
        row->set_frame({0, 0, 120, 20});
        row->layout();
        EXPECT_EQ(label->frame(), c.label_frame);
        if (icon) {
            EXPECT_EQ(icon->frame(), c.icon_frame);
        }
        if (badge) {
            EXPECT_EQ(badge->frame(), c.badge_frame);
        }
    }
}

TEST(side_bar_vcs_row, the_row_carries_the_badge_s_git_state) {
    init_core();
    uint64_t const status = git_status::modified | git_status::staged;
    SP<side_bar_vcs_row> row(
        new side_bar_vcs_row(nullptr, SP<label_control>(new label_control(substring("a.c"))), create_status_badge(status)));
    EXPECT_EQ(row->attributes() & status_attribute_mask, status);
    SP<side_bar_vcs_row> plain(new side_bar_vcs_row(nullptr, SP<label_control>(new label_control(substring("b.c"))), nullptr));
    EXPECT_EQ(plain->attributes() & status_attribute_mask, 0u);
}

}  // namespace
