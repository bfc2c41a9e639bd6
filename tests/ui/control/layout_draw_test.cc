// Frames, the layout pass, invalidation up to the window, painting on the
// ordinary and the batched path, and animations.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/settable_clock.h"
#include "tests/ui/control/logging_control.h"
#include "ui/control/control_animation.h"
#include "ui/control/draw_control.h"

namespace {

// Gives each test a fresh 200 by 200 root that is already the window's root. The root lies at the
// origin, so a child's frame reads the same in root and in window coordinates.
struct Attached : ::testing::Test {
    Attached() {
        root = make_logging("root", &log);
        root->set_frame({0, 0, 200, 200});
        w.attach_root(root.get());
    }
    event_log log;  // outlives the window, which holds the root
    fake_window w;
    SP<logging_control> root;
};

TEST_F(Attached, a_frame_within_the_tolerance_changes_nothing_and_a_move_asks_no_layout) {
    logging_control* child = add_logging(root.get(), "child", &log, {10, 10, 50, 50});
    // Clears the layout marks left by building the tree; otherwise the EXPECT_FALSE checks after
    // the move would see those instead of the effect of the move.
    root->layout_if_needed();
    w.invalidations.clear();
    w.moves.clear();

    child->set_frame({10 + 1e-11, 10 - 1e-11, 50 + 1e-11, 50 - 1e-11});
    EXPECT_TRUE(w.invalidations.empty());
    EXPECT_EQ(child->frame(), (rect{10, 10, 50, 50}));

    child->set_position({30, 40});
    EXPECT_EQ(child->frame(), (rect{30, 40, 70, 80}));
    // A move repaints two places, first the area left behind and then the area now covered. Both
    // are recorded as separate rectangles, not as their union.
    EXPECT_EQ(w.invalidations, (std::vector<rect>{{10, 10, 50, 50}, {30, 40, 70, 80}}));
    // The size is still 40 by 40, and a control's layout depends on its size, not on where it
    // lies.
    EXPECT_FALSE(child->needs_layout());
    EXPECT_FALSE(root->descendant_needs_layout());
    ASSERT_EQ(w.moves.size(), 1u);
    EXPECT_EQ(w.moves[0].old_area, (rect{10, 10, 50, 50}));
    EXPECT_EQ(w.moves[0].new_area, (rect{30, 40, 70, 80}));

    // Moving the right edge from 70 to 71 makes the width 41. That change of size marks the child
    // and tells the root that something below it needs layout.
    child->set_frame({30, 40, 71, 80});
    EXPECT_TRUE(child->needs_layout());
    EXPECT_TRUE(root->descendant_needs_layout());
}

TEST_F(Attached, an_invalidation_is_clipped_at_every_level) {
    // child sticks out of root on the right; grandchild out of child.
    logging_control* child = add_logging(root.get(), "child", &log, {150, 20, 260, 80});
    logging_control* grandchild = add_logging(child, "grandchild", &log, {90, -10, 140, 30});
    w.invalidations.clear();
    grandchild->invalidate();
    ASSERT_EQ(w.invalidations.size(), 1u);
    // The grandchild's own frame in child coordinates is (90, -10, 140,
    // 30); moved into root coordinates (240, 10, 290, 50) and clipped to the
    // child's frame. The root hands it on as it is: the window clips.
    EXPECT_EQ(w.invalidations[0], (rect{240, 20, 260, 50}));
    // The visible rectangle is cut by the root as well, so 260 becomes 200 here, while the
    // invalidation above kept 260. rect_in_window only adds up the offsets and cuts nothing.
    EXPECT_EQ(child->visible_rect_in_window(), (rect{150, 20, 200, 80}));
    EXPECT_EQ(grandchild->rect_in_window(), (rect{240, 10, 290, 50}));
}

TEST_F(Attached, a_subtree_that_is_not_the_windows_root_invalidates_nothing) {
    SP<logging_control> detached = make_logging("detached", &log);
    logging_control* inside = add_logging(detached.get(), "inside", &log, {0, 0, 10, 10});
    // The subtree now has a window, but w still has the fixture's root as its own. Having a window
    // is therefore not enough: the way up from a control must end at that window's root.
    detached->set_window(&w);
    w.invalidations.clear();
    inside->invalidate();
    detached->invalidate();
    EXPECT_TRUE(w.invalidations.empty());
    detached->set_window(nullptr);
}

TEST_F(Attached, a_layout_that_marks_a_child_lays_it_out_in_the_same_pass) {
    logging_control* child = add_logging(root.get(), "child", &log, {0, 0, 10, 10});
    // The hook runs in the middle of the root's layout, so the child gets its mark while the pass
    // is already under way.
    root->on_layout = [&] {
        child->set_frame({0, 0, 20, 20});
        root->set_needs_layout();  // its own request is dropped
    };
    root->set_needs_layout();
    // Drops the lines logged while the tree was built, so the comparison below sees this pass
    // alone.
    log.lines.clear();
    root->layout_if_needed();
    // A single line for the root shows that its request from inside its own layout did not start a
    // second round.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"layout root", "layout child"}));
    EXPECT_FALSE(root->needs_layout());
    EXPECT_FALSE(root->descendant_needs_layout());
    EXPECT_FALSE(child->needs_layout());
}

TEST_F(Attached, marks_reach_every_ancestor_and_updates_run_before_descendants) {
    logging_control* child = add_logging(root.get(), "child", &log, {});
    logging_control* grandchild = add_logging(child, "grandchild", &log, {});
    // Only the grandchild is marked directly; the two ancestors get the separate descendant mark,
    // which lets a pass from the root find its way down.
    grandchild->set_needs_update();
    EXPECT_TRUE(child->descendant_needs_update());
    EXPECT_TRUE(root->descendant_needs_update());
    root->update_if_needed();
    EXPECT_FALSE(root->descendant_needs_update());
    EXPECT_FALSE(grandchild->needs_update());

    // A detached subtree with marks passes them on when it is added.
    SP<logging_control> marked = make_logging("marked", &log);
    logging_control* deep = add_logging(marked.get(), "deep", &log, {});
    // Clears the marks that building the tree left on root and child, so those seen at the end
    // come from adding the marked subtree.
    root->layout_if_needed();
    // The subtree has no parent yet, so this mark can climb no further than its own top. Adding it
    // must carry the mark on to child and root.
    deep->set_needs_layout();
    child->add_child(marked.get());
    EXPECT_TRUE(child->descendant_needs_layout());
    EXPECT_TRUE(root->descendant_needs_layout());
}

TEST_F(Attached, a_window_of_another_scale_marks_the_subtree_for_layout) {
    logging_control* child = add_logging(root.get(), "child", &log, {});
    root->layout_if_needed();
    fake_window hidpi;
    hidpi.scale = 2;
    // Makes w let go of the root before it goes to another window. The fixture's own pointer keeps
    // the root alive.
    w.root.reset();
    root->set_window(&hidpi);
    EXPECT_TRUE(root->needs_layout());
    EXPECT_TRUE(child->needs_layout());
    // hidpi is local and dies before the fixture's root, so the root must not be left pointing at
    // it.
    root->set_window(nullptr);
}

// Four children on a row; each draws fill <number>.
struct Painting : ::testing::Test {
    // The tree is painted without a window. The loop index is passed as the number, after a
    // z-order of 0, so a fill line tells which child drew it.
    Painting() {
        root = make_logging("root", &log, 100);
        root->set_frame({0, 0, 400, 100});
        for (int i = 0; i < 4; ++i) {
            std::string const name = "c" + std::to_string(i);
            kids.push_back(add_logging(root.get(), name, &log, {i * 100.0, 0, i * 100.0 + 100, 100}, 0, i));
        }
    }
    event_log log;
    SP<logging_control> root;
    std::vector<logging_control*> kids;
};

TEST_F(Painting, each_child_is_painted_for_the_dirty_rectangles_it_meets) {
    struct dirty_case {
        std::vector<rect> dirty;
        std::vector<std::string> fills;
    };
    // The root is filled with the whole clip in all four cases, even with nothing dirty: the
    // rectangles choose among the children. Fill coordinates are the child's own, so {150, 10,
    // 160, 20} less the 100 offset of c1 becomes 50 10 60 20.
    std::vector<dirty_case> const cases = {
        // One rectangle: the child clipped to it.
        {{{150, 10, 160, 20}}, {"fill 100 0 0 400 100", "fill 1 50 10 60 20"}},
        // Two rectangles overlapping one child: painted with the whole clip.
        {{{110, 10, 120, 20}, {180, 50, 190, 60}}, {"fill 100 0 0 400 100", "fill 1 0 0 100 100"}},
        // Touching only: skipped.
        {{{200, 0, 300, 100}}, {"fill 100 0 0 400 100", "fill 2 0 0 100 100"}},
        // None.
        {{}, {"fill 100 0 0 400 100"}},
    };
    for (dirty_case const& k : cases) {
        recording_render_context context;
        draw_control(&context, root.get(), k.dirty.data(), static_cast<int>(k.dirty.size()), {0, 0, 400, 100}, {0, 0});
        EXPECT_EQ(context.lines_starting("fill"), k.fills) << k.dirty.size() << " dirty";
        // Whatever the painting pushes onto the context must be popped again before it returns.
        EXPECT_EQ(context.depth(), 0u);
    }
}

TEST_F(Painting, covering_rectangles_follow_strict_overlap) {
    // The first two overlap between 5 and 10, and the third stands alone, so an area can meet
    // none, one or two of them.
    rect const dirty[] = {{0, 0, 10, 10}, {5, 5, 20, 20}, {30, 30, 40, 40}};
    rect out;
    // The area lies inside the second rectangle, which reaches 20, but it only touches the clip at
    // the corner (10, 10).
    EXPECT_FALSE(find_covering_dirty_rect(dirty, 3, {10, 10, 11, 11}, {0, 0, 10, 10}, &out)) << "misses the clip";
    // Just the third rectangle is met, and out receives it whole, not cut down to the 1 by 1 area
    // that was asked about.
    EXPECT_TRUE(find_covering_dirty_rect(dirty, 3, {30, 30, 31, 31}, {0, 0, 100, 100}, &out));
    EXPECT_EQ(out, (rect{30, 30, 40, 40}));
    EXPECT_TRUE(find_covering_dirty_rect(dirty, 3, {6, 6, 8, 8}, {0, 0, 100, 100}, &out));
    EXPECT_EQ(out, (rect{0, 0, 100, 100})) << "two overlap: the clip itself";
    EXPECT_FALSE(find_covering_dirty_rect(dirty, -2, {6, 6, 8, 8}, {0, 0, 100, 100}, &out)) << "a negative count is 0";
    // The area meets the second rectangle at (20, 20) and the third at (30, 30). Sharing a corner
    // is no overlap.
    EXPECT_FALSE(find_covering_dirty_rect(dirty, 3, {20, 20, 30, 30}, {0, 0, 100, 100}, &out)) << "corners touch";
}

TEST_F(Painting, the_batched_path_needs_a_gpu_and_children_that_stay_inside) {
    struct path_case {
        char const* what;
        bool gpu;
        bool clips;
        bool animated;
        int children;
        bool first_outside;
        bool last_outside;
        bool batched;
    };
    // The first row meets every condition and the next six each break one of them. The last row
    // shows that two children are already enough.
    std::vector<path_case> const cases = {
        {"all conditions", true, false, false, 4, false, false, true},
        {"software context", false, false, false, 4, false, false, false},
        {"clipping parent", true, true, false, 4, false, false, false},
        {"animated parent", true, false, true, 4, false, false, false},
        {"one child", true, false, false, 1, false, false, false},
        {"first outside", true, false, false, 4, true, false, false},
        {"last outside", true, false, false, 4, false, true, false},
        {"two children", true, false, false, 2, false, false, true},
    };
    // Exists so that the parent has an animation at all. It stays unfinished and asks for no
    // redraw, which leaves its mere presence as the one difference.
    struct still : control_animation {
        uint16_t kind() const override { return name_opacity; }
        bool step(double) override { return true; }
        bool redraws_control() const override { return false; }
    };
    for (path_case const& k : cases) {
        event_log log2;
        SP<logging_control> parent = make_logging("p", &log2, 100);
        parent->set_frame({0, 0, 400, 100});
        parent->clips = k.clips;
        if (k.animated) parent->add_animation(new still);
        std::vector<logging_control*> children;
        for (int i = 0; i < k.children; ++i) {
            children.push_back(add_logging(parent.get(), "c" + std::to_string(i), &log2, {i * 10.0, 0, i * 10.0 + 10, 10}));
        }
        // With one child both lines write to the same control and the second wins, so that row
        // keeps both flags false. A child in the middle that may paint outside does not rule out
        // batching, as the next test shows with c1.
        children.front()->outside = k.first_outside;
        children.back()->outside = k.last_outside;
        recording_render_context context(k.gpu);
        draw_control(&context, parent.get(), {0, 0, 400, 100});
        bool const batched = !context.lines_starting("begin_glyph_batch").empty();
        EXPECT_EQ(batched, k.batched) << k.what;
        // Both paths must paint the same things: the parent and each child once, so 5 fills for
        // four children.
        EXPECT_EQ(context.lines_starting("fill").size(), static_cast<std::size_t>(k.children + 1)) << k.what;
    }
}

TEST_F(Painting, a_batched_level_draws_its_phases_in_order) {
    // c0 keeps inside; c1 may paint outside and is set aside; c0 has a
    // child of its own that forms the next level.
    kids[1]->outside = true;
    add_logging(kids[0], "g0", &log, {10, 10, 20, 20}, 0, 10);
    // Building the tree logged lines too; they go so that the log holds the painting alone.
    log.lines.clear();
    recording_render_context context(true);
    draw_control(&context, root.get(), {0, 0, 400, 100});
    std::vector<std::string> draws;
    for (std::string const& l : log.lines) {
        // rfind with position 0 can match at the start only, so this is a prefix test.
        if (l.rfind("draw", 0) == 0 || l.rfind("overlay", 0) == 0) draws.push_back(l);
    }
    EXPECT_EQ(draws, (std::vector<std::string>{
                         "draw root",
                         "draw c0", "draw c2", "draw c3",            // phase A, in list order
                         "draw c1",                                  // phase B, set aside
                         "draw g0", "overlay g0",                    // phase C, the next level
                         "overlay c0", "overlay c1", "overlay c2", "overlay c3",  // phase D
                         "overlay root",
                     }));
    EXPECT_EQ(context.depth(), 0u);
    // Phase A runs inside one opening of the batches, without flushing.
    std::vector<std::string> const& calls = context.log;
    // c0 has number 0 and fills its whole 100 by 100 clip, which gives this exact line.
    auto first_fill = std::find(calls.begin(), calls.end(), "fill 0 0 0 100 100");
    ASSERT_NE(first_fill, calls.end());
    // Just one call may stand between the save and the first fill, which leaves no room for a
    // flush of the batches there.
    EXPECT_EQ(*(first_fill - 2), "save 1");
}

TEST_F(Painting, hidden_children_are_not_painted_and_a_null_control_paints_nothing) {
    kids[2]->set_visible(false);
    recording_render_context context;
    draw_control(&context, root.get(), {0, 0, 400, 100});
    // The space after the 2 belongs to the prefix, so a number that merely begins with 2 would not
    // match.
    for (std::string const& fill : context.lines_starting("fill")) EXPECT_NE(fill.substr(0, 7), "fill 2 ");
    recording_render_context empty;
    draw_control(&empty, nullptr, {0, 0, 10, 10});
    // Not even a save may reach the context for a null control.
    EXPECT_TRUE(empty.log.empty());
}

// Counts its own deletion through a pointer, because a test cannot look into the object once it is
// gone. The int must outlive the animation.
struct step_animation : control_animation {
    step_animation(uint16_t kind, int* deleted, bool redraws, int steps_left)
        : which(kind), deleted(deleted), redraws(redraws), steps_left(steps_left) {}
    ~step_animation() override { ++*deleted; }
    uint16_t kind() const override { return which; }
    bool step(double seconds) override {
        stepped_at.push_back(seconds);
        // Counts down before comparing: with steps_left 2 the first step leaves 1 and goes on, the
        // second leaves 0 and finishes.
        return --steps_left > 0;
    }
    bool redraws_control() const override { return redraws; }
    // Uses a number that no control in these tests has, so its fill can be told from the control's
    // own.
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(999), {}); }
    std::vector<double> stepped_at;
    uint16_t which;
    int* deleted;
    bool redraws;
    int steps_left;
};

TEST_F(Attached, a_finished_animation_is_deleted_and_invalidates) {
    logging_control* child = add_logging(root.get(), "child", &log, {0, 0, 10, 10});
    int deleted = 0;
    auto* two_steps = new step_animation(name_hover_animation, &deleted, true, 2);
    child->add_animation(two_steps);
    EXPECT_EQ(w.animating, std::vector<control*>{child});
    settable_clock clock;
    EXPECT_TRUE(child->step_animations(clock.advance(0.25)));
    // Has to be read before the second tick, which deletes the object.
    EXPECT_EQ(two_steps->stepped_at, std::vector<double>{0.25}) << "each step gets the tick's time";
    w.invalidations.clear();
    // The last step returns false, so the control deletes the animation and has nothing left to
    // step. The finishing tick asks for a single repaint, although this animation also redraws on
    // its steps.
    EXPECT_FALSE(child->step_animations(clock.advance(0.25)));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(w.invalidations.size(), 1u);
    EXPECT_EQ(child->find_animation(name_hover_animation), nullptr);
}

TEST_F(Attached, an_animation_of_an_existing_kind_replaces_it) {
    logging_control* child = add_logging(root.get(), "child", &log, {0, 0, 10, 10});
    int deleted = 0;
    auto* first = new step_animation(name_opacity, &deleted, false, 5);
    child->add_animation(first);
    // A different kind is added in between to show that a replacement leaves the other kinds
    // alone: all three share one counter, and it must stand at 1 after the replacement.
    child->add_animation(new step_animation(name_caret, &deleted, false, 5));
    auto* replacement = new step_animation(name_opacity, &deleted, false, 5);
    w.invalidations.clear();
    child->add_animation(replacement);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(child->find_animation(name_opacity), replacement);
    EXPECT_TRUE(w.invalidations.empty()) << "adding does not invalidate";
    EXPECT_TRUE(child->step_animations(0));

    child->remove_animation(name_scrollx);
    EXPECT_TRUE(w.invalidations.empty()) << "no animation of that kind: nothing";
    child->remove_animation(name_opacity);
    child->remove_animation(name_caret);
    EXPECT_EQ(deleted, 3);
    // Each removal invalidates once, even though these animations say that they do not redraw the
    // control.
    EXPECT_EQ(w.invalidations.size(), 2u);
    // The control leaves the window's list when its last animation goes.
    EXPECT_TRUE(w.animating.empty());
}

TEST_F(Attached, animations_move_with_the_window_and_are_drawn_after_the_control) {
    logging_control* child = add_logging(root.get(), "child", &log, {0, 0, 10, 10}, 0, 5);
    int deleted = 0;
    child->add_animation(new step_animation(name_caret, &deleted, false, 5));
    fake_window other;
    // Holds the child after the root lets go of it. Being declared after deleted and other, it is
    // released first, while both still exist.
    SP<control> keep(child);
    root->remove_child(child);
    EXPECT_TRUE(w.animating.empty());
    child->set_window(&other);
    // The animation stayed with the child while it had no window, so the new window must learn of
    // it without another add_animation.
    EXPECT_EQ(other.animating, std::vector<control*>{child});
    recording_render_context context;
    draw_control(&context, child, {0, 0, 10, 10});
    std::vector<std::string> const fills = context.lines_starting("fill");
    ASSERT_EQ(fills.size(), 2u);
    // fills[0] is the child's own drawing; the animation comes second and so lies on top.
    EXPECT_EQ(fills[1].substr(0, 8), "fill 999");
    child->set_window(nullptr);
}

}  // namespace

namespace {

// Walks one chain of 1000 nested controls through each kind of traversal, where a cost or a stack
// use that grows badly with depth would show.
TEST(DeepTree, a_thousand_levels_lay_out_draw_route_and_go_without_trouble) {
    fake_window w;
    SP<control> root(new control);
    root->set_frame({0, 0, 2000, 2000});
    w.attach_root(root.get());
    control* tip = root.get();
    for (int level = 0; level < 1000; ++level) {
        SP<control> next(new control);
        // Each level starts one unit in from its parent and still fits inside it. The last, level
        // 999, has the frame {1, 1, 2, 2} and lies at (1000, 1000) to (1001, 1001) in the window,
        // which is why 1000.5 hits it.
        next->set_frame({1, 1, 2000 - level * 2.0, 2000 - level * 2.0});
        tip->add_child(next.get());
        // The plain pointer stays good after next goes out of scope, because the parent holds the
        // child.
        tip = next.get();
    }
    tip->set_needs_layout();
    root->layout_if_needed();
    EXPECT_FALSE(root->descendant_needs_layout());
    std::vector<SP<control>> hits;
    root->hit_test(&hits, 1000.5, 1000.5);  // inside the innermost
    // The 1000 nested controls and the root.
    EXPECT_EQ(hits.size(), 1001u);
    recording_render_context context;
    draw_control(&context, root.get(), {0, 0, 2000, 2000});
    EXPECT_EQ(context.depth(), 0u);
    tip->focus(nullptr);
    EXPECT_TRUE(tip->has_focus());
    w.invalidations.clear();
    tip->invalidate();
    ASSERT_EQ(w.invalidations.size(), 1u);
    // The rectangle passes a thousand levels of clipping unchanged, since each control lies within
    // its parent.
    EXPECT_EQ(w.invalidations[0], tip->rect_in_window());
}

}  // namespace

namespace {

// Finishes by removing itself through the control, as an animation that
// ends its own kind might.
struct self_removing : control_animation {
    self_removing(control* owner, int* deleted) : owner(owner), deleted(deleted) {}
    ~self_removing() override { ++*deleted; }
    uint16_t kind() const override { return name_remove_animation; }
    bool step(double) override {
        // Asks for removal while the control is still in the middle of stepping this object, and
        // the false below then reports it finished as well. Nothing after this call touches a
        // member.
        owner->remove_animation(name_remove_animation);
        return false;
    }
    bool redraws_control() const override { return true; }
    control* owner;
    int* deleted;
};

TEST(Animations, one_that_removes_itself_while_stepping_is_deleted_once) {
    SP<control> c(new control);
    int deleted = 0;
    c->add_animation(new self_removing(c.get(), &deleted));
    EXPECT_FALSE(c->step_animations(0));
    // Two reasons to delete the animation meet in one tick, the removal and the finished step, and
    // they must lead to one deletion.
    EXPECT_EQ(deleted, 1);
}

}  // namespace

#include "tests/support/toolkit/pixel_surface.h"

namespace {

// Packed red-low colours: opaque red, green and blue.
uint32_t const red = 0xff0000ffu, green = 0xff00ff00u, blue = 0xffff0000u;

// Fills its full bounds and ignores the clip it is given, so the pixels show what the context's
// clipping lets through.
class painted : public control {
public:
    explicit painted(uint32_t colour) : colour(colour) {}
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(colour), bounds()); }
    uint32_t colour;
};

SP<control> add_painted(control* parent, uint32_t colour, rect frame, int z) {
    SP<control> c(new painted(colour));
    c->set_z_order(z);
    c->set_frame(frame);
    parent->add_child(c.get());
    return c;
}

TEST(PaintedPixels, the_front_most_child_covers_and_a_dirty_rectangle_limits_the_paint) {
    SP<control> root(new painted(blue));
    root->set_frame({0, 0, 40, 40});
    add_painted(root.get(), red, {0, 0, 30, 30}, 1);
    add_painted(root.get(), green, {10, 10, 40, 40}, 0);  // in front
    // The lower z-order puts green first in the list although it was added second, so this goes
    // into green. Its frame {5, 5, 10, 10} lies at 15 to 20 in the root.
    SP<control> inner = add_painted(root->first_child(), red, {5, 5, 10, 10}, 0);

    pixel_surface all(40, 40);
    draw_control(all.context(), root.get(), {0, 0, 40, 40});
    // The surface reads back with red in the high byte, so red, packed as 0xff0000ff, comes out as
    // 0xffff0000, and the root's blue reads 0xff0000ff.
    EXPECT_EQ(all.at(5, 5), 0xffff0000u) << "red as ARGB";
    EXPECT_EQ(all.at(20, 20), 0xff00ff00u) << "the front child wins where they overlap";
    EXPECT_EQ(all.at(35, 5), 0xff0000ffu) << "the root shows where no child is";
    EXPECT_EQ(all.at(17, 17), 0xffff0000u) << "the front child's own child, clipped inside it";

    pixel_surface part(40, 40);
    rect const dirty{0, 0, 8, 8};
    draw_control(part.context(), root.get(), &dirty, 1, {0, 0, 40, 40}, {0, 0});
    EXPECT_EQ(part.at(5, 5), 0xffff0000u);
    // The point also lies inside the red child, which reaches 30, but that child is clipped to the
    // dirty rectangle ending at 8. Green starts at 10 and is not met at all.
    EXPECT_EQ(part.at(20, 20), 0xff0000ffu)
        << "outside the dirty rectangle the children are skipped; the root paints as it likes (the window clips it)";
}

}  // namespace
