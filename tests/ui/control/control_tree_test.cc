// The control tree: child order by z-order, moving on a z-order change,
// visibility, focus along the tree, restyling, and the end of a control.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/control/logging_control.h"
#include "ui/commands/command.h"
#include "ui/control/control_animation.h"
#include "ui/control/control_listener.h"
#include "ui/control/draw_control.h"
#include "ui/control/routing.h"

namespace {

// Lists the children from front to back. The cast is unchecked, so each child of parent must be a
// logging_control.
std::vector<std::string> child_names(control* parent) {
    std::vector<std::string> names;
    for (control* c = parent->first_child(); c; c = c->next_sibling()) {
        names.push_back(static_cast<logging_control*>(c)->name);
    }
    return names;
}

// The list read backwards must mirror it, and z-orders must ascend.
void expect_consistent_list(control* parent) {
    std::vector<control*> forward, backward;
    for (control* c = parent->first_child(); c; c = c->next_sibling()) forward.push_back(c);
    // Inserting at the front turns the backward walk round, so the two lists are equal only if the
    // previous links mirror the next links.
    for (control* c = parent->last_child(); c; c = c->previous_sibling()) backward.insert(backward.begin(), c);
    EXPECT_EQ(forward, backward);
    // Equal neighbours are allowed, as siblings may share a z-order.
    for (std::size_t i = 1; i < forward.size(); ++i) EXPECT_LE(forward[i - 1]->z_order(), forward[i]->z_order());
    for (control* c : forward) EXPECT_EQ(c->parent(), parent);
}

// The number passed last to add_logging turns up in the child's fill line, which is how the
// drawing order is read. All three children cover the same area, so both drawing and hovering
// depend on order alone.
TEST(ControlTree, equal_z_orders_go_behind_and_the_lowest_is_front_most) {
    event_log log;
    SP<logging_control> root = make_logging("root", &log);
    root->set_frame({0, 0, 100, 100});
    add_logging(root.get(), "first0", &log, {0, 0, 50, 50}, 0, 1);
    add_logging(root.get(), "second0", &log, {0, 0, 50, 50}, 0, 2);
    add_logging(root.get(), "minus1", &log, {0, 0, 50, 50}, -1, 3);
    EXPECT_EQ(child_names(root.get()), (std::vector<std::string>{"minus1", "first0", "second0"}));
    expect_consistent_list(root.get());

    recording_render_context context;
    draw_control(&context, root.get(), {0, 0, 100, 100});
    std::vector<std::string> const fills = context.lines_starting("fill");
    // One fill for the root and one for each of the three children; back() needs at least one.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills.back().substr(0, 6), "fill 3") << "the front-most child is drawn last";

    std::vector<SP<control>> hover;
    collect_hover_chain(root.get(), &hover, false, 10, 10);
    // The point 10, 10 lies in all three children, yet the chain holds two controls: hovering goes
    // on into the front-most child and leaves its covered siblings out.
    ASSERT_EQ(hover.size(), 2u);
    EXPECT_EQ(static_cast<logging_control*>(hover[1].get())->name, "minus1") << "and hovered first";
}

// The extremes of int catch a comparison done by subtraction, which would overflow here. The
// lowest value is written as -2147483647 - 1 because 2147483648 does not fit in an int.
TEST(ControlTree, the_most_negative_z_order_sorts_before_every_other) {
    event_log log;
    SP<logging_control> root = make_logging("root", &log);
    add_logging(root.get(), "a", &log, {}, -2147483647);
    add_logging(root.get(), "min", &log, {}, -2147483647 - 1);
    add_logging(root.get(), "b", &log, {}, 2147483647);
    EXPECT_EQ(child_names(root.get()), (std::vector<std::string>{"min", "a", "b"}));
}

// A move is needed only when the new value no longer fits between the neighbours. From 5, the
// value 7 still lies between 0 and 10, and 0 ties with a, which is already in front. The value 11
// passes c, and -1 passes a.
TEST(ControlTree, set_z_order_moves_only_when_the_order_breaks) {
    struct change {
        int new_z;
        std::vector<std::string> order;
        bool moved;
    };
    // Siblings a (0), b (5), c (10); b changes.
    std::vector<change> const cases = {
        {5, {"a", "b", "c"}, false},   // the same value
        {7, {"a", "b", "c"}, false},   // keeps the order: only stored
        {0, {"a", "b", "c"}, false},   // equal to the one in front still keeps it
        {11, {"a", "c", "b"}, true},
        {-1, {"b", "a", "c"}, true},
    };
    for (change const& k : cases) {
        event_log log;
        SP<logging_control> root = make_logging("root", &log);
        add_logging(root.get(), "a", &log, {}, 0);
        logging_control* b = add_logging(root.get(), "b", &log, {}, 5);
        add_logging(root.get(), "c", &log, {}, 10);
        SP<logging_control> grandchild = make_logging("g", &log);
        b->add_child(grandchild.get());
        // Building the tree logs lines as well, so they are dropped here and what remains comes
        // from set_z_order.
        log.lines.clear();
        // Taken after the setup, so any difference later is a reference that the move leaked or
        // dropped.
        int const references = b->reference_count();

        b->set_z_order(k.new_z);

        // The new value must be stored even when the control keeps its place, since later siblings
        // are sorted against it.
        EXPECT_EQ(b->z_order(), k.new_z);
        EXPECT_EQ(child_names(root.get()), k.order) << "to " << k.new_z;
        expect_consistent_list(root.get());
        EXPECT_EQ(b->reference_count(), references) << "to " << k.new_z;
        std::vector<std::string> const expected_log =
            // As for a fresh add: styles (even without a theme) from the
            // deepest, parents told children first, then the parent.
            k.moved ? std::vector<std::string>{"style_changed g", "style_changed b", "parent_changed g",
                                               "parent_changed b", "children_changed root"}
                    : std::vector<std::string>{};
        EXPECT_EQ(log.lines, expected_log) << "to " << k.new_z;
    }
}

TEST(ControlTree, hiding_invalidates_the_area_without_asking_for_layout) {
    event_log log;
    fake_window w;
    SP<logging_control> root = make_logging("root", &log);
    root->set_frame({0, 0, 100, 100});
    w.attach_root(root.get());
    logging_control* child = add_logging(root.get(), "child", &log, {10, 20, 30, 40});
    // Settles the layout that building the tree asked for. Otherwise the flags checked below could
    // be set from the setup and not from hiding.
    root->layout_if_needed();
    w.invalidations.clear();

    child->set_visible(false);

    // The size is asserted first because the next line reads the element. The root starts at 0, 0,
    // so the child's frame is also its area in the window.
    ASSERT_EQ(w.invalidations.size(), 1u);
    EXPECT_EQ(w.invalidations[0], (rect{10, 20, 30, 40}));
    EXPECT_FALSE(child->needs_layout());
    EXPECT_FALSE(root->descendant_needs_layout());
    child->set_visible(false);
    EXPECT_EQ(w.invalidations.size(), 1u) << "an unchanged flag repaints nothing";
}

// The counters belong to the test and must outlive the command, because the destructor still
// writes through the pointer.
struct counting_command : command {
    counting_command(char const* n, int* deleted, int* runs) : text(n), deleted(deleted), runs(runs) {}
    ~counting_command() override { ++*deleted; }
    char const* name() const override { return text; }
    void run(value const&, value_map const*) override { ++*runs; }
    bool is_enabled(value const&, value_map const*) override { return true; }
    char const* text;
    int* deleted;
    int* runs;
};

// step ignores its argument and returns the flag it was built with. As in counting_command, the
// deletion counter must outlive the object.
struct counting_animation : control_animation {
    counting_animation(uint16_t kind, int* deleted, bool redraws = true, bool keeps_running = true)
        : which(kind), deleted(deleted), redraws(redraws), keeps_running(keeps_running) {}
    ~counting_animation() override { ++*deleted; }
    uint16_t kind() const override { return which; }
    bool step(double) override { return keeps_running; }
    bool redraws_control() const override { return redraws; }
    uint16_t which;
    int* deleted;
    bool redraws;
    bool keeps_running;
};

struct recording_listener : control_listener {
    void on_destroyed(control* c) override { destroyed.push_back(c); }
    void on_focus_gained(control* c) override { gained.push_back(c); }
    void on_focus_lost(control* c) override { lost.push_back(c); }
    // Builds new commands on each call and hands them over: the listener keeps no pointer, so
    // whoever receives them has to delete them.
    void add_commands(std::vector<command*>* out) override {
        for (auto& make : commands) out->push_back(make());
    }
    // The destroyed list may hold addresses of controls that are gone, so its entries may be
    // compared but not followed.
    std::vector<control*> destroyed, gained, lost;
    std::vector<std::function<command*()>> commands;
};

// The counters and listeners are declared outside the inner block so that they are still alive
// when the control dies at its end. Neither listener is removed first, so both must be told of the
// destruction.
TEST(ControlTree, the_last_release_tells_listeners_and_deletes_commands_animations_and_children) {
    event_log log;
    int commands_deleted = 0, runs = 0, animations_deleted = 0;
    recording_listener listener;
    listener.commands.push_back([&] { return new counting_command("one", &commands_deleted, &runs); });
    listener.commands.push_back([&] { return new counting_command("two", &commands_deleted, &runs); });
    recording_listener child_listener;
    control* raw = nullptr;
    control* child_raw = nullptr;
    {
        SP<logging_control> c = make_logging("c", &log);
        // The plain pointer is kept to compare addresses after the block, once the control no
        // longer exists.
        raw = c.get();
        c->add_listener(&listener);
        // Finding "one" shows that the listener's add_commands has run. That single call builds
        // both commands, which is why two deletions are expected below.
        ASSERT_NE(c->find_command("one"), nullptr);
        c->add_animation(new counting_animation(name_hover_animation, &animations_deleted));
        c->add_animation(new counting_animation(name_opacity, &animations_deleted));
        // Declared after c, so this reference is released first. The parent then holds the last
        // one, and the child dies as part of the parent's end.
        SP<logging_control> child = make_logging("child", &log);
        child_raw = child.get();
        child->add_listener(&child_listener);
        c->add_child(child.get());
    }
    EXPECT_EQ(listener.destroyed, std::vector<control*>{raw});
    EXPECT_EQ(child_listener.destroyed, std::vector<control*>{child_raw});
    EXPECT_EQ(commands_deleted, 2);
    EXPECT_EQ(animations_deleted, 2);
}

// Root (window root) with children a -> a1 and b -> b1, all logging.
struct FocusTree : ::testing::Test {
    FocusTree() {
        root = make_logging("root", &log);
        root->set_frame({0, 0, 100, 100});
        w.attach_root(root.get());
        // a, a1, b and b1 are plain pointers kept valid by their parents' references, so a test
        // that removes one must hold it itself if it goes on using it.
        a = add_logging(root.get(), "a", &log, {0, 0, 50, 50});
        a1 = add_logging(a, "a1", &log, {0, 0, 10, 10});
        b = add_logging(root.get(), "b", &log, {50, 0, 100, 50});
        b1 = add_logging(b, "b1", &log, {0, 0, 10, 10});
        // Drops the lines logged while building, so each test starts with an empty log.
        log.lines.clear();
    }
    // Returns the focus lines logged since the last call and empties the whole log, other lines
    // included. Some tests call it just for that effect.
    std::vector<std::string> focus_lines() {
        std::vector<std::string> lines;
        for (std::string const& l : log.lines) {
            // rfind with position 0 can match nowhere but at the start, which makes it a prefix
            // test.
            if (l.rfind("gained", 0) == 0 || l.rfind("lost", 0) == 0) lines.push_back(l);
        }
        log.lines.clear();
        return lines;
    }

    event_log log;  // outlives the window, which holds the root
    fake_window w;
    SP<logging_control> root;
    logging_control *a, *a1, *b, *b1;
};

// In the second change root is told gained again but never lost, because it belongs to both the
// old and the new chain. The lost lines therefore stop at b, the last control that is on the old
// chain alone.
TEST_F(FocusTree, focus_sends_lost_deepest_first_then_gained_top_first) {
    b1->focus(nullptr);
    EXPECT_EQ(focus_lines(), (std::vector<std::string>{"gained root", "gained b", "gained b1"}));
    EXPECT_EQ(w.focus_requests, 1);
    // has_focus holds for the end of the chain, while is_in_focus_chain also holds for the
    // controls above it; b is in the chain but does not have the focus.
    EXPECT_TRUE(b1->has_focus());
    EXPECT_TRUE(b->is_in_focus_chain());
    EXPECT_FALSE(b->has_focus());

    a1->focus(nullptr);
    EXPECT_EQ(focus_lines(), (std::vector<std::string>{"lost b1", "lost b", "gained root", "gained a", "gained a1"}));
    EXPECT_EQ(w.focus_requests, 2);
    // The first focus call had no earlier focus to take away and reset nothing; the reset comes
    // from the change from b1 to a1.
    EXPECT_EQ(w.key_input_resets, 1);
    EXPECT_FALSE(b1->is_in_focus_chain());
    EXPECT_EQ(b->focused_child(), b1) << "a branch that lost focus keeps its own path";
}

TEST_F(FocusTree, a_stop_below_the_root_limits_the_change_and_asks_no_native_focus) {
    b1->focus(nullptr);
    focus_lines();
    // With a as the stop, a records a1 as its focused child, but root still points at b. The
    // window's focus stays in the other branch, so no control is told anything.
    a1->focus(a);
    EXPECT_EQ(a->focused_child(), a1);
    EXPECT_EQ(root->focused_child(), b) << "nothing above the stop changes";
    EXPECT_EQ(focus_lines(), std::vector<std::string>{}) << "a is not in the live chain";
    EXPECT_EQ(w.focus_requests, 1);

    // Within the live chain the stop still sends focus gained below it.
    b->add_child(make_logging("b2", &log).get());
    // A plain pointer is enough, because b keeps the reference after the temporary one is gone.
    // Children with equal z-orders go behind, so the new child is the last.
    control* b2 = b->last_child();
    log.lines.clear();
    b2->focus(b);
    // The stop itself is told gained again although it was in the chain before, while root above
    // it hears nothing.
    EXPECT_EQ(focus_lines(), (std::vector<std::string>{"lost b1", "gained b", "gained b2"}));
    EXPECT_EQ(w.key_input_resets, 0) << "only a full focus change resets key input";
    EXPECT_EQ(w.focus_requests, 1);
}

TEST_F(FocusTree, removing_the_focused_child_sends_lost_only_when_it_held_the_window_focus) {
    a1->focus(nullptr);
    focus_lines();
    // Keeps a alive past its removal, since the parent's reference goes away with it. The same
    // holds for keep_b below.
    SP<control> keep_a(a);
    root->remove_child(a);
    EXPECT_EQ(root->focused_child(), nullptr);
    // The removed branch is told deepest first, as in a normal focus change. Root is not told,
    // since it remains in the tree.
    EXPECT_EQ(focus_lines(), (std::vector<std::string>{"lost a1", "lost a"}));
    EXPECT_EQ(w.key_input_resets, 1);

    b1->focus(nullptr);
    focus_lines();
    // From here the same removal must still clear root's focused child, but it sends no lost lines
    // and leaves the reset count at 1.
    w.active = false;
    SP<control> keep_b(b);
    root->remove_child(b);
    EXPECT_EQ(root->focused_child(), nullptr);
    EXPECT_EQ(focus_lines(), std::vector<std::string>{}) << "an inactive window had no focus to lose";
    EXPECT_EQ(w.key_input_resets, 1);
}

TEST_F(FocusTree, listeners_hear_focus_changes_and_take_focus_clears_the_own_branch) {
    recording_listener listener;
    b->add_listener(&listener);
    b1->focus(nullptr);
    // The listener hears about the control it was added to, not about root or b1, which gain focus
    // in the same call.
    EXPECT_EQ(listener.gained, std::vector<control*>{b});
    focus_lines();
    // b is already in the chain, but its focus belongs to b1. Taking it ends the chain at b, so b1
    // loses the focus and b forgets its own path.
    b->take_focus(nullptr);
    EXPECT_EQ(b->focused_child(), nullptr);
    EXPECT_TRUE(b->has_focus());
    std::vector<std::string> const lines = focus_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "lost b1");
    // The listener is local to this test, while b lives on in the fixture until after the body
    // returns and would tell a dead listener of its end.
    b->remove_listener(&listener);
}

TEST(ControlTree, collect_focusable_stops_at_controls_that_accept_focus) {
    // A bare control must not accept focus by default, as root and plain are expected to be passed
    // through.
    struct focusable : control {
        bool accepts_focus() override { return true; }
    };
    SP<control> root(new control);
    SP<control> plain(new control);
    SP<control> f1(new focusable);
    SP<control> below_f1(new focusable);
    SP<control> f2(new focusable);
    root->add_child(plain.get());
    plain->add_child(f2.get());
    root->add_child(f1.get());
    f1->add_child(below_f1.get());
    std::vector<control*> found;
    root->collect_focusable(&found);
    // The walk goes depth first in child order. It passes through plain and finds f2, then takes
    // f1 and goes no deeper, so below_f1 is left out although it would accept focus.
    EXPECT_EQ(found, (std::vector<control*>{f2.get(), f1.get()}));
}

}  // namespace
