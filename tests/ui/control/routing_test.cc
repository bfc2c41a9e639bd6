// Routing by position and along the focus chain, the command table, and
// the "control" key-binding context.

#include <gtest/gtest.h>

#include "platform/interfaces/input_event.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/ui/control/logging_control.h"
#include "ui/commands/bound_command.h"
#include "ui/control/command_context.h"
#include "ui/control/control_listener.h"
#include "ui/control/routing.h"

namespace {

std::vector<std::string> names_of(std::vector<SP<control>> const& list) {
    std::vector<std::string> names;
    // The cast is unchecked: the lists passed in must hold nothing but logging controls.
    for (SP<control> const& c : list) names.push_back(static_cast<logging_control*>(c.get())->name);
    return names;
}

std::vector<std::string> lines_starting(event_log const& log, std::string const& word) {
    std::vector<std::string> found;
    for (std::string const& l : log.lines) {
        // A search allowed to match only at position 0, that is, a test for a prefix. The added
        // space keeps a word from matching a longer one that begins with it.
        if (l.rfind(word + " ", 0) == 0) found.push_back(l);
    }
    return found;
}

// root 100x100; back (z 1) and front (z 0) overlap at (30, 30); front holds
// front_child there.
struct Overlap : ::testing::Test {
    Overlap() {
        root = make_logging("root", &log);
        root->set_frame({0, 0, 100, 100});
        back = add_logging(root.get(), "back", &log, {10, 10, 60, 60}, 1);
        front = add_logging(root.get(), "front", &log, {20, 20, 80, 80}, 0);
        // The frame is in front's coordinates, so in the root's it covers (20, 20) to (50, 50).
        front_child = add_logging(front, "front_child", &log, {0, 0, 30, 30});
        // Drops whatever building the tree has logged, so the tests see just their own routing.
        log.lines.clear();
    }
    event_log log;
    SP<logging_control> root;
    // Plain pointers: the tree holds these controls, and a pointer is good only while its control
    // is attached or held elsewhere.
    logging_control *back, *front, *front_child;
};

// The hit list has parents before children and back before front, the lower z being in front. The
// first pass walks it forwards and the handling pass backwards, so the frontmost leaf handles
// first and the root last.
TEST_F(Overlap, every_child_under_the_point_is_hit_and_the_front_subtree_is_handled_first) {
    std::vector<SP<control>> hits;
    root->hit_test(&hits, 30, 30);
    EXPECT_EQ(names_of(hits), (std::vector<std::string>{"root", "back", "front", "front_child"}));

    input_event event;
    event.kind = mouse_move;
    // Null because no handler took the event, which is also why it got as far as the root. The
    // position is passed separately; the event's own is not set here.
    EXPECT_EQ(route_pointer_message(message_input, &event, root.get(), 30, 30), nullptr);
    EXPECT_EQ(lines_starting(log, "pre"),
              (std::vector<std::string>{"pre root", "pre back", "pre front", "pre front_child"}));
    EXPECT_EQ(lines_starting(log, "handle"),
              (std::vector<std::string>{"handle front_child", "handle front", "handle back", "handle root"}));
}

TEST_F(Overlap, frames_are_half_open_and_hidden_or_refusing_children_take_no_part) {
    struct point_case {
        double x, y;
        std::vector<std::string> hits;
    };
    std::vector<point_case> const cases = {
        {10, 10, {"root", "back"}},           // left and top edges belong to the frame
        {60, 30, {"root", "front"}},          // the right edge does not
        {59.999, 30, {"root", "back", "front"}},
        {50, 50, {"root", "back", "front"}},  // front_child ends at 50 in root coordinates
        {99, 99, {"root"}},
    };
    for (point_case const& k : cases) {
        std::vector<SP<control>> hits;
        root->hit_test(&hits, k.x, k.y);
        EXPECT_EQ(names_of(hits), k.hits) << k.x << ", " << k.y;
    }
    back->set_visible(false);
    std::vector<SP<control>> hits;
    root->hit_test(&hits, 30, 30);
    EXPECT_EQ(names_of(hits), (std::vector<std::string>{"root", "front", "front_child"}));
    // Gives the direct child and not the deepest one: front_child lies under the point too.
    EXPECT_EQ(child_at_point(root.get(), 30, 30), front);
    EXPECT_EQ(child_at_point(root.get(), 15, 15), nullptr) << "a hidden child is not found";
}

TEST_F(Overlap, a_handler_that_detaches_the_control_under_the_pointer) {
    bool front_destroyed = false;
    struct destroy_flag : control_listener {
        explicit destroy_flag(bool* flag) : flag(flag) {}
        void on_destroyed(control*) override { *flag = true; }
        bool* flag;
    } flag(&front_destroyed);
    // The listener and its flag are locals that live until the end of the test, longer than front,
    // which reports its own destruction to them.
    front->add_listener(&flag);
    // Runs in the middle of the handling pass. Removing front drops the tree's hold on it while it
    // is still waiting in the hit list, so a list of plain pointers would go on to a dead control.
    front_child->on_handle = [&] {
        root->remove_child(front);
        EXPECT_FALSE(front_destroyed) << "the hit list keeps it alive";
        return false;
    };
    input_event event;
    event.kind = mouse_move;
    EXPECT_EQ(route_pointer_message(message_input, &event, root.get(), 30, 30), nullptr);
    EXPECT_EQ(lines_starting(log, "handle"),
              (std::vector<std::string>{"handle front_child", "handle back", "handle root"}))
        << "front lost its parent and is skipped";
    // From here on the fixture's front points at a destroyed control and must not be used.
    EXPECT_TRUE(front_destroyed) << "released when the routing ended";
}

TEST(Routing, a_null_root_or_a_detached_tree_gives_a_neutral_answer) {
    input_event event;
    event.kind = mouse_move;
    EXPECT_EQ(route_pointer_message(message_input, &event, nullptr, 1, 1), nullptr);
    EXPECT_EQ(send_to_focus_chain(message_input, &event, nullptr), nullptr);
    std::vector<SP<control>> chain;
    collect_hover_chain(nullptr, &chain, false, 0, 0);
    EXPECT_TRUE(chain.empty());
    EXPECT_TRUE(command_context(nullptr).empty());
    SP<control> lone(new control);
    // Starts with pointer 7, so the 0 below shows that the control wrote an answer and did not
    // just leave the field alone.
    cursor_message cursor{5, 5, 7};
    EXPECT_EQ(route_pointer_message(message_cursor, &cursor, lone.get(), 5, 5), lone.get());
    EXPECT_EQ(cursor.cursor, 0) << "a plain control answers the default pointer";
    EXPECT_FALSE(lone->handle_message(99, nullptr)) << "an unknown message type is not taken";
}

// Here both passes go from the leaf to the root, unlike routing by position, where the first one
// starts at the root. The whole chain is pre-handled before anything is handled.
TEST(Routing, the_focus_chain_is_walked_from_the_leaf_and_pre_handling_comes_first) {
    event_log log;
    fake_window w;
    SP<logging_control> root = make_logging("root", &log);
    w.attach_root(root.get());
    logging_control* a = add_logging(root.get(), "a", &log, {});
    logging_control* a1 = add_logging(a, "a1", &log, {});
    a1->focus(nullptr);
    log.lines.clear();
    input_event event;
    event.kind = key;
    EXPECT_EQ(send_to_focus_chain(message_input, &event, root.get()), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pre a1", "pre a", "pre root", "handle a1", "handle a", "handle root"}));
    log.lines.clear();
    a->on_handle = [] { return true; };
    // This variant leaves out the pre-handling pass. It stops at the first control that takes the
    // message and returns it, so the root hears nothing.
    EXPECT_EQ(handle_on_focus_chain(message_input, &event, root.get()), a);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"handle a1", "handle a"}));
}

// A command that notes its tag when run and counts its deletion, so a test can tell two commands
// of the same name apart. It keeps the name as a pointer without copying, so the text must outlive
// it.
struct named_command : command {
    named_command(char const* n, std::vector<std::string>* ran, int* deleted, std::string tag, bool enabled = true)
        : text(n), ran(ran), deleted(deleted), tag(std::move(tag)), enabled(enabled) {}
    ~named_command() override { ++*deleted; }
    char const* name() const override { return text; }
    void run(value const&, value_map const*) override { ran->push_back(tag); }
    bool is_enabled(value const&, value_map const*) override { return enabled; }
    char const* text;
    std::vector<std::string>* ran;
    int* deleted;
    std::string tag;
    bool enabled;
};

struct command_listener : control_listener {
    void add_commands(std::vector<command*>* out) override {
        for (auto& make : makers) out->push_back(make());
    }
    // Factories and not finished commands: the control deletes the commands it gets, so each time
    // the table is built it needs new ones.
    std::vector<std::function<command*()>> makers;
};

// Five commands are made. A later one replaces an earlier one of the same name, and commands with
// an empty or null name are dropped, which leaves the second go and the disabled one.
TEST(Commands, of_two_commands_with_one_name_the_later_is_kept) {
    std::vector<std::string> ran;
    int deleted = 0;
    command_listener listener;
    listener.makers = {
        [&] { return new named_command("go", &ran, &deleted, "first"); },
        [&] { return new named_command("", &ran, &deleted, "nameless"); },
        [&] { return new named_command(nullptr, &ran, &deleted, "null name"); },
        [&] { return new named_command("go", &ran, &deleted, "second"); },
        [&] { return new named_command("off", &ran, &deleted, "disabled", false); },
    };
    SP<control> c(new control);
    c->add_listener(&listener);
    EXPECT_TRUE(c->run_command("go", value(), nullptr));
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_EQ(deleted, 3) << "the first go and both nameless ones";
    EXPECT_FALSE(c->run_command("off", value(), nullptr)) << "a disabled command is not taken";
    EXPECT_FALSE(c->run_command("", value(), nullptr));
    EXPECT_FALSE(c->run_command("missing", value(), nullptr));

    c->clear_commands();
    // The two that were kept are deleted with the table, making five.
    EXPECT_EQ(deleted, 5);
    value const args;
    command_message message{"go", &args, nullptr};
    // The table was cleared, so this has to ask the listener again. The factories run once more,
    // and the same rule keeps the second go.
    EXPECT_EQ(route_pointer_message(message_run_command, &message, c.get(), 0, 0), c.get())
        << "the root is hit whatever its frame, and the rebuilt table runs the command";
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "second"}));
    c->remove_listener(&listener);
}

TEST(Commands, bound_commands_run_their_function) {
    SP<control> c(new control);
    int runs = 0;
    struct adds_bound : control_listener {
        explicit adds_bound(int* runs) : runs(runs) {}
        void add_commands(std::vector<command*>* out) override {
            // Captures a copy of the pointer and not the listener, so the command depends on the
            // counter alone.
            out->push_back(new bound_command("toggle_selected", [r = runs] { ++*r; }));
        }
        int* runs;
    } listener(&runs);
    c->add_listener(&listener);
    EXPECT_TRUE(c->run_command("toggle_selected", value(), nullptr));
    EXPECT_EQ(runs, 1);
    // The listener is declared after the control and is destroyed before it, so it must be taken
    // off first or the control would keep a pointer to a dead object.
    c->remove_listener(&listener);
}

// Operator 0 asks whether the operand starts with the control's class list, and 1 is its opposite.
// The comparison is of plain text: "alpha betagamma" matches although the last word differs, while
// a second space or another order does not.
TEST(ContextQuery, the_control_key_matches_the_class_names_as_a_prefix) {
    struct query_case {
        std::string operand;
        int op;
        bool expected;
    };
    std::vector<query_case> const cases = {
        {"alpha beta", 0, true},
        {"alpha", 0, false},
        {"alpha betagamma", 0, true},
        {"alpha  beta", 0, false},
        {"alpha beta", 1, false},
        {"alpha", 1, true},
        {"alpha beta", 2, false},
        {"", 0, false},
        {"beta alpha", 0, false},
    };
    SP<control> c(new control);
    c->set_theme_class("alpha beta");
    for (query_case const& k : cases) {
        context_query q{"control", k.op, value(k.operand)};
        EXPECT_EQ(c->query_context(q), k.expected) << '"' << k.operand << "\" op " << k.op;
    }
    // A context that is not the control's own and an operand that is not a string both get a plain
    // no.
    EXPECT_FALSE(c->query_context({"other", 0, value("alpha beta")}));
    EXPECT_FALSE(c->query_context({"control", 0, value::make_int(1)}));
    SP<control> plain(new control);
    EXPECT_TRUE(plain->query_context({"control", 0, value("control and more")}))
        << "a control without classes of its own answers for its class's name";
    SP<control> empty_list(new control);
    EXPECT_TRUE(empty_list->query_context({"control", 0, value("control")}));
}

TEST(CommandContext, controls_on_the_route_add_their_entries_root_first) {
    struct adds_entry : control {
        adds_entry(std::string key, std::string v) : key(std::move(key)), v(std::move(v)) {}
        // Assignment replaces an entry that is already there; with root first, that is how an
        // inner control overrides an outer one.
        void add_command_context(value_map* out) override { (*out)[key] = value(v); }
        std::string key, v;
    };
    fake_window w;
    SP<control> root(new adds_entry("who", "root"));
    root->set_frame({0, 0, 100, 100});
    w.attach_root(root.get());
    SP<control> child(new adds_entry("who", "child"));
    child->set_frame({0, 0, 10, 10});
    root->add_child(child.get());
    SP<control> grandchild(new adds_entry("deep", "yes"));
    grandchild->set_frame({0, 0, 5, 5});
    child->add_child(grandchild.get());

    // The chain is now root and child. The grandchild is inside the child but not on the chain, so
    // its entry must be absent below.
    child->focus(nullptr);
    value_map focused = command_context(root.get());
    std::string who;
    ASSERT_TRUE(value(focused).get_member("who", &who));
    EXPECT_EQ(who, "child") << "the later control on the chain wins";
    EXPECT_FALSE(value(focused).has_member("deep"));
    // Asked of any control of the tree, the chain starts at the root.
    EXPECT_EQ(command_context(grandchild.get()), focused);

    // By position the focus plays no part: (2, 2) lies in all three frames, while (50, 50) is
    // outside the 10 x 10 child and leaves just the root's entry.
    value_map at = command_context_at_point(grandchild.get(), 2, 2);
    EXPECT_TRUE(value(at).has_member("deep"));
    value_map outside = command_context_at_point(grandchild.get(), 50, 50);
    ASSERT_TRUE(value(outside).get_member("who", &who));
    EXPECT_EQ(who, "root");
    EXPECT_FALSE(value(outside).has_member("deep"));
}

}  // namespace
