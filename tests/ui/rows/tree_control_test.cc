// The tree control's rows: indentation by depth, the disclosure button's
// place and presence, toggling a node or a subtree from the button, the
// theme properties, and children unfolding from under their parent.
#include "ui/rows/tree_control.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "render/ui_scale.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/golden_png.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "ui/control/draw_control.h"
#include "tests/ui/rows/table_fixture.h"
#include "tests/ui/rows/test_tree.h"
#include "ui/rows/spacer_tree_data_source.h"
#include "ui/rows/tree_row.h"

namespace {

// A content whose alignment point lies `align_x` into it; it fills its
// bounds with a colour that names its node.
class aligned_row : public counted_row {
public:
    // Passes 100 by 18 to the base as the content's size, which is where the 100 and the 18 in the
    // preferred-size test come from.
    aligned_row(double align_x, uint32_t colour) : counted_row(0, 100, 18), align_x(align_x), colour(colour) {}
    alignment_answer alignment_rect() override { return {align_x, 18}; }
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(colour), bounds()); }
    double align_x;
    uint32_t colour;
};

// A node whose row is an aligned content; only folders expand.
class shown_node : public test_node {
public:
    explicit shown_node(bool folder, bool own_row = true) : test_node(own_row), folder(folder) {}
    // The alignment and the colour are copied into the control here, so both must be set on the
    // node before its row is made. A later change to the node does not reach a control that
    // already exists.
    SP<control> create_control(row_request const&) override {
        return SP<control>(new aligned_row(align_x, colour));
    }
    // Reads the flag afresh on every call, so a test can turn a shown leaf into a folder. Flipping
    // it sends no notice, so the tests follow it with a batch of changes.
    bool is_expandable() const override { return folder; }

    // Appends through adopt, which tells no subscriber, so the tests build their nodes before they
    // call show_tree. The parent owns the new node and frees it; the returned pointer is only for
    // reaching it. The child takes its parent's alignment as it is at this moment.
    shown_node* add(bool is_folder) {
        auto* n = new shown_node(is_folder);
        n->align_x = align_x;
        // Counted before the node is adopted, so the first child gets 0xff000001 and the second
        // 0xff000002.
        n->colour = 0xff000000u + static_cast<uint32_t>(child_count() + 1);
        adopt(n);
        return n;
    }

    bool folder;
    double align_x = 0;
    uint32_t colour = 0xff000000u;  // the low bytes number it among its siblings
};

// A tree under a row-less root in the table fixture's scroll area.
struct tree_fixture : table_fixture {
    // Sets the root's alignment before any child is added, because add copies it downwards. The
    // root's flag can be written directly, since nothing is subscribed to it yet.
    explicit tree_fixture(double align_x = 0) : table_fixture(no_table{}, {}) {
        ensure_theme_class(&tree_control_class);
        root.align_x = align_x;
        root.expanded = true;
    }
    // Flattens the root and puts a tree control over it in the area. Call it after the nodes are
    // built, since add sends no notice that would bring a later node into view.
    void show_tree() {
        flat = new flattened_tree_data_source(&root);
        tree = new tree_control(flat, "tree_control");
        show(tree);
        // 8 x 8 buttons; the row hears of the margin and sizes its button.
        for (int i = 0; i < tree->slot_count(); ++i) {
            // A slot may have no row, hence the check. The margin goes only to rows that are in
            // the slots now, not to rows that a later expansion makes.
            if (control* r = tree->slot_row(i)) static_cast<tree_row*>(r)->disclosure()->set_content_margin({4, 4, 4, 4});
        }
        // The margins change the buttons' sizes, so the frames the tests read are right only after
        // this second pass.
        area->layout_if_needed();
    }
    tree_row* row(int r) { return static_cast<tree_row*>(table->row_control(r)); }
    // The row keeps its button object even while the button is hidden, so a non-null pointer
    // proves nothing. Being a child of the row is what makes the button present.
    bool has_button(int r) { return row(r)->disclosure()->parent() == row(r); }
    // Returns an empty string when all holds. The cached row counts are checked first, and the
    // table is asked only if they agree, so a wrong count is reported as such and not as a fault
    // of the table.
    std::string check() {
        std::string const counts = check_row_counts(&root);
        return counts.empty() ? table->check_invariants() : counts;
    }

    // Declared before the flattened source and the tree, so it is destroyed after them: the source
    // was given its address.
    shown_node root{true, false};
    SP<flattened_tree_data_source> flat;
    SP<tree_control> tree;
};

// True only if every bit in the mask is set, not just one of them.
bool has(control* c, uint64_t bits) { return (c->attributes() & bits) == bits; }

// An expanded chain of folders A > B > C, rows 0, 1, 2 at depths 0, 1, 2.
void add_chain(shown_node* root) {
    // The flags are written directly, without a notice, so the counts have to be refreshed by
    // hand: the root's cache is cleared and adjust_row_counts run, as test_node does after adopt.
    // C has no children and stays collapsed, which leaves three rows.
    shown_node* a = root->add(true);
    shown_node* b = a->add(true);
    b->add(true);
    a->expanded = b->expanded = true;
    root->row_count_cache = -1;
    adjust_row_counts(root, 0);
}

TEST(TreeRows, content_and_button_stand_by_depth_indent_offset_and_top_level_indentation) {
    // With top-level indentation the content stands at 1 + offset + 8 x depth - alignment: offset
    // 5 at depth 2 gives 1 + 5 + 16 = 22, and the button 22 - 1 - 8 = 13. Without it, depth 0 gets
    // neither offset nor indent and deeper rows count one level less: offset 5 at depth 2 gives 1
    // + 5 + 8 = 14. In the case with content at -2 the button stays at -8 instead of following to
    // -11.
    struct indent_case {
        bool top_level;
        int offset;
        double align_x;
        int depth;
        double content_x;
        double button_x;
    };
    // Padding left 1, indent 8, buttons 8 wide, one pixel before the content.
    std::vector<indent_case> const cases = {
        {true, 0, 0, 0, 1, -8},     {true, 0, 0, 1, 9, 0},      {true, 0, 0, 2, 17, 8},
        {true, 0, 3, 2, 14, 5},     {true, 5, 0, 0, 6, -3},     {true, 5, 0, 2, 22, 13},
        {false, 5, 0, 0, 1, -8},    {false, 5, 3, 0, -2, -8},   {false, 5, 0, 1, 6, -3},
        {false, 5, 0, 2, 14, 5},    {false, 0, 0, 2, 9, 0},
    };
    for (indent_case const& c : cases) {
        // Each case needs its own tree, because the nodes copy the alignment as they are added and
        // the controls copy it as they are made.
        tree_fixture f(c.align_x);
        add_chain(&f.root);
        f.show_tree();
        f.tree->set_indent_top_level(c.top_level);
        f.tree->set_indent_offset(c.offset);
        f.area->layout_if_needed();
        tree_row* r = f.row(c.depth);
        ASSERT_EQ(r->depth(), c.depth);
        r->layout();
        std::string const where = "top " + std::to_string(c.top_level) + " offset " + std::to_string(c.offset) +
                                  " ax " + std::to_string(c.align_x) + " depth " + std::to_string(c.depth);
        EXPECT_EQ(r->content()->frame().x0, c.content_x) << where;
        EXPECT_EQ(r->disclosure()->frame().x0, c.button_x) << where;
        EXPECT_EQ(r->disclosure()->frame().x1 - r->disclosure()->frame().x0, 8) << where;
        // The row is 18 + 1 + 1 = 20 high, so an 8-pixel button starts at (20 - 8) / 2 = 6.
        EXPECT_EQ(r->disclosure()->frame().y0, 6) << "centred in the 20-pixel row: " << where;
        EXPECT_EQ(r->content()->frame().x1, r->bounds().x1 - 1) << "to the row's width less the right padding: " << where;
        // Adding the alignment back gives the same place at the same depth whatever the content's
        // own alignment: 14 + 3 = 17 at depth 2, just as for content with alignment 0.
        EXPECT_EQ(r->alignment_rect().offset, c.content_x + c.align_x) << where;
    }
}

TEST(TreeRows, the_preferred_width_adds_indentation_less_alignment_and_both_paddings) {
    tree_fixture f(3);
    add_chain(&f.root);
    f.show_tree();
    // Content 100 wide, depth 2 indents 16, less the alignment 3, plus 1 + 1.
    EXPECT_EQ(f.row(2)->size_constraints(500, 500).preferred.x, 100 + 16 - 3 + 2);
    // Indentation adds width only; the height is the content's 18 plus the two paddings.
    EXPECT_EQ(f.row(2)->size_constraints(500, 500).preferred.y, 18 + 2);
}

TEST(TreeRows, only_expandable_rows_carry_the_button_and_top_level_rows_do_not_toggle_without_top_indentation) {
    tree_fixture f;
    shown_node* folder = f.root.add(true);
    folder->add(false);
    f.root.add(false);
    f.show_tree();
    EXPECT_TRUE(f.has_button(0));
    EXPECT_TRUE(has(f.row(0), attr_expandable));
    EXPECT_FALSE(f.has_button(1));
    EXPECT_FALSE(has(f.row(1), attr_expandable));
    f.tree->set_indent_top_level(false);
    // A click argument of 0 is the plain click. It must change nothing here, so the count below
    // stays at the folder and the leaf.
    f.row(0)->disclosure()->on_click(0);
    EXPECT_FALSE(folder->expanded) << "a depth-0 row does not toggle";
    EXPECT_EQ(f.tree->source()->row_count(), 2);
    f.tree->set_indent_top_level(true);
    f.row(0)->disclosure()->on_click(0);
    EXPECT_TRUE(folder->expanded);
    EXPECT_TRUE(has(f.row(0), attr_expanded));
    // The button carries the state as well as the row. The golden-log test relies on this: its
    // theme rule for the expanded tint is matched against the button.
    EXPECT_TRUE(has(f.row(0)->disclosure(), attr_expanded));
    EXPECT_EQ(f.tree->source()->row_count(), 3);
    EXPECT_EQ(f.check(), "");
}

TEST(TreeRows, a_node_that_became_expandable_shows_its_button_after_the_batch) {
    tree_fixture f;
    shown_node* leaf = f.root.add(false);
    f.show_tree();
    ASSERT_FALSE(f.has_button(0));
    leaf->folder = true;
    f.tree->subscriber()->begin_changes(&f.root);
    // Batches nest. The row is brought up to date only when as many ends as begins have arrived,
    // so the first end below must leave the button hidden.
    f.tree->subscriber()->begin_changes(&f.root);
    f.tree->subscriber()->end_changes(&f.root);
    EXPECT_FALSE(f.has_button(0)) << "not while the outer batch is open";
    f.tree->subscriber()->end_changes(&f.root);
    EXPECT_TRUE(f.has_button(0));
    leaf->folder = false;
    f.tree->subscriber()->begin_changes(&f.root);
    f.tree->subscriber()->end_changes(&f.root);
    EXPECT_FALSE(f.has_button(0));
}

TEST(TreeRows, a_margin_given_to_a_hidden_button_sizes_it_once_shown) {
    tree_fixture f;
    shown_node* leaf = f.root.add(false);
    f.show_tree();
    ASSERT_FALSE(f.has_button(0));
    // Differs from the margin of 4 that show_tree gave, so a width of 10 below can only come from
    // this call, made while the button was out of the row.
    f.row(0)->disclosure()->set_content_margin({5, 5, 5, 5});
    leaf->folder = true;
    f.tree->subscriber()->begin_changes(&f.root);
    f.tree->subscriber()->end_changes(&f.root);
    ASSERT_TRUE(f.has_button(0));
    f.area->layout_if_needed();
    rect const b = f.row(0)->disclosure()->frame();
    EXPECT_EQ(b.x1 - b.x0, 10);
    EXPECT_EQ(b.y1 - b.y0, 10);
    EXPECT_EQ(b.x1, f.row(0)->content()->frame().x0 - 1) << "laid out at once, one pixel left of the content";
    EXPECT_EQ(b.y0, 5) << "centred in the 20-pixel row";
}

// Folder F holding G holding H, with a leaf L after F.
struct nested {
    // Builds the tree and shows it too, so a test must not call show_tree again. Everything starts
    // collapsed: F is row 0 and L is row 1. The two pointers are borrowed from the fixture's root.
    explicit nested(tree_fixture& f) {
        folder = f.root.add(true);
        inner = folder->add(true);
        inner->add(false);
        f.root.add(false);
        f.show_tree();
    }
    shown_node* folder;
    shown_node* inner;
};

TEST(TreeToggling, alt_click_expands_the_whole_subtree_at_once_and_a_plain_click_only_the_node_animated) {
    tree_fixture f;
    nested n(f);
    f.row(0)->disclosure()->on_click(0x80);
    EXPECT_TRUE(n.folder->expanded);
    EXPECT_TRUE(n.inner->expanded);
    EXPECT_EQ(f.tree->source()->row_count(), 4);
    EXPECT_FALSE(any_row_animates(f.table.get())) << "a subtree toggles without animation";
    EXPECT_EQ(f.check(), "");
    // Either modifier bit, 0x80 or 0x100, toggles the subtree. Closing G along with F matters for
    // the next step: the plain click then opens F alone and shows F, G and L, three rows instead
    // of four.
    f.row(0)->disclosure()->on_click(0x100);
    EXPECT_FALSE(n.folder->expanded);
    EXPECT_FALSE(n.inner->expanded) << "super collapses the subtree too";
    EXPECT_EQ(f.tree->source()->row_count(), 2);
    EXPECT_EQ(f.check(), "");

    ui_settings().tree_animation_enabled = true;
    f.row(0)->disclosure()->on_click(0);
    EXPECT_TRUE(n.folder->expanded);
    EXPECT_FALSE(n.inner->expanded);
    EXPECT_EQ(f.tree->source()->row_count(), 3);
    EXPECT_TRUE(any_row_animates(f.table.get()));
    EXPECT_EQ(f.check(), "");
}

TEST(TreeToggling, a_plain_click_does_not_animate_while_tree_animation_is_off) {
    tree_fixture f;
    nested n(f);
    ui_settings().tree_animation_enabled = false;
    f.row(0)->disclosure()->on_click(0);
    // Switched on again before the expectations, which shows that the setting counts at the moment
    // of the click: turning it on later starts no animation for rows already inserted.
    ui_settings().tree_animation_enabled = true;
    EXPECT_TRUE(n.folder->expanded);
    EXPECT_FALSE(any_row_animates(f.table.get()));
}

TEST(TreeToggling, rows_without_nodes_and_detached_buttons_do_nothing) {
    tree_fixture f;
    nested n(f);
    f.tree->toggle_row(-1, false);
    f.tree->toggle_row(50, false);
    f.tree->toggle_subtree(50);
    // This button knows the tree but stands in no row, so its click has no node to toggle.
    SP<disclosure_button_control> loose(new disclosure_button_control(f.tree.get()));
    loose->on_click(0);
    EXPECT_FALSE(n.folder->expanded);
    EXPECT_EQ(f.tree->source()->row_count(), 2);
    EXPECT_EQ(f.check(), "");
}

TEST(TreeToggling, a_click_on_the_button_reaches_it_through_the_row) {
    tree_fixture f;
    nested n(f);
    std::vector<SP<control>> hits;
    // At depth 0 the button starts at x = -8, so the point tried is (-7, 7). The row has to offer
    // the click to its button even at a negative x.
    rect const b = f.row(0)->disclosure()->frame();
    f.row(0)->hit_test(&hits, b.x0 + 1, b.y0 + 1);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().get(), f.row(0)->disclosure());
    hits.clear();
    f.row(0)->hit_test(&hits, 50, 10);
    EXPECT_EQ(hits.back().get(), f.row(0)->content());
}

TEST(TreeProperties, indent_is_scaled_and_spacer_rows_reach_only_a_spacer_root) {
    tree_fixture f;
    nested n(f);
    double const previous = set_ui_scale(1.5);
    f.tree->set_indent(10);
    // The scale is put back before the indent is read, so the 15 shows that set_indent scaled its
    // argument when called and stored the result.
    set_ui_scale(previous);
    EXPECT_EQ(f.tree->indent(), 15);
    f.tree->set_spacer_rows(true);
    EXPECT_TRUE(f.tree->spacer_rows());
    EXPECT_EQ(f.tree->source()->row_count(), 2) << "a root that is no spacer source only stores the flag";

    spacer_tree_data_source spacers(false);
    shown_node a(false), b(false);
    spacers.insert_child(&a, -1);
    spacers.insert_child(&b, -1);
    spacers.expanded = true;
    SP<flattened_tree_data_source> model(new flattened_tree_data_source(&spacers));
    SP<tree_control> tree(new tree_control(model, "tree_control"));
    tree->set_spacer_rows(true);
    EXPECT_EQ(model->row_count(), 3) << "a spacer between the two";
    tree->set_spacer_rows(false);
    EXPECT_EQ(model->row_count(), 2);
    // The two nodes are locals declared after the source and so are destroyed before it. Detaching
    // them keeps the source from holding pointers to nodes that are gone.
    spacers.remove_all_children();
}

TEST(TreeExpansion, the_slide_covers_the_node_rows_within_the_slots) {
    tree_fixture f;
    nested n(f);
    EXPECT_EQ(f.tree->expansion_slide_rows(1), 1) << "a collapsed leaf";
    EXPECT_EQ(f.tree->expansion_slide_rows(0), 1) << "a collapsed folder";
    EXPECT_EQ(f.tree->expansion_slide_rows(7), 0) << "past the slots";
    EXPECT_EQ(f.tree->expansion_slide_rows(-1), 0);
    f.tree->toggle_subtree(0);
    // F, G and H make three; the node's own row counts, while L, a sibling, does not.
    EXPECT_EQ(f.tree->expansion_slide_rows(0), 3);
}

TEST(TreeExpansion, children_glide_down_from_under_their_parent_on_the_stepped_clock) {
    tree_fixture f;
    shown_node* top = f.root.add(true);
    shown_node* folder = f.root.add(true);
    folder->add(false);
    folder->add(false);
    for (int i = 0; i < 6; ++i) f.root.add(false);
    f.show_tree();
    ui_settings().tree_animation_enabled = true;
    // Taken before the toggle, so that the later check can tell that the row after the folder
    // keeps its control when it moves from row 2 to row 4.
    control* after = f.row(2);
    f.tree->toggle_row(1, true);
    tree_row* first = f.row(2);
    tree_row* second = f.row(3);
    EXPECT_EQ(first->clip_line, 40) << "clipped at the parent row's bottom";
    EXPECT_EQ(f.row(4), after);
    // The children start the folder's three rows higher, hidden above the
    // clip, and come out from under the folder. Smoothstep easing: a third
    // of the way is 7/27 of the distance, two thirds 20/27.
    double const a = 7 / 27.0, b = 20 / 27.0;
    // Eight rows of 20 make an extent of 160, and two more make 200. The first child ends at 40
    // and starts 3 x 20 higher, at -20; the second goes from 0 to 60. The children thus travel 60
    // pixels while the rows after them travel 40, and all arrive together at 0.15 seconds.
    expect_frames(f,
                  {[&] { return y_of(first); }, [&] { return y_of(second); }, [&] { return y_of(after); },
                   [&] { return f.area->scroll_extent().y; }},
                  {{0, -20, 0, 40, 160},
                   {0.05, -20 + 60 * a, 60 * a, 40 + 40 * a, 160 + 40 * a},
                   {0.1, -20 + 60 * b, 60 * b, 40 + 40 * b, 160 + 40 * b},
                   {0.15, 40, 60, 80, 200}});
    EXPECT_FALSE(top->expanded);
    EXPECT_EQ(f.check(), "");
}

// The drawing calls of the whole area at the sampled times of an expansion
// equal a reviewed log: the children come out from under their folder,
// clipped at its bottom, and the rows after it move down. With
// CORVANE_UPDATE_GOLDEN set the test writes the log instead.
TEST(TreeExpansion, the_drawing_at_sampled_times_equals_the_golden_log) {
    tree_fixture f;
    ensure_theme_class(&disclosure_button_control_class);
    // Buttons 8 x 8, dark while collapsed and light while expanded.
    auto four = [](int a, int b) {
        // The first three numbers are equal and the last is separate, so the helper serves both
        // for a margin on four sides and for a grey tint whose last component is 255.
        return value(value_array{value::make_int(a), value::make_int(a), value::make_int(a), value::make_int(b)});
    };
    f.theme->rules.push_back({"disclosure_button_control", 0, "content_margin", four(4, 4)});
    f.theme->rules.push_back({"disclosure_button_control", 0, "layer0.opacity", value::make_double(1)});
    f.theme->rules.push_back({"disclosure_button_control", 0, "layer0.tint", four(40, 255)});
    f.theme->rules.push_back({"disclosure_button_control", attr_expanded, "layer0.tint", four(220, 255)});
    f.root.add(false);
    shown_node* folder = f.root.add(true);
    folder->add(false);
    folder->add(false);
    for (int i = 0; i < 4; ++i) f.root.add(false);
    f.show_tree();
    f.tree->set_indent_offset(10);  // the depth-0 buttons in sight
    ui_settings().tree_animation_enabled = true;
    // The clock is shared and need not stand at 0, so the sampled times are counted from here.
    double const start = table_clock_seconds;
    f.tree->toggle_row(1, true);
    std::string log;
    for (double t : {0.0, 0.05, 0.1, 0.15}) {
        f.step(start + t);
        // As a window's update pass would: the buttons take their styles.
        f.area->restyle_subtree(false);
        // Follows the restyle, since the content margin comes from the theme and decides the
        // button's size; the drawing below then uses settled frames.
        f.area->layout_if_needed();
        recording_render_context recorded;
        draw_control(&recorded, f.area.get(), {0, 0, 200, 100});
        std::ostringstream at;
        // The stream prints 0.05 as it stands, where std::to_string would give 0.050000. The text
        // is part of the golden log, so another format would no longer match it.
        at << "at " << t << "\n";
        log += at.str();
        for (std::string const& line : recorded.log) log += line + "\n";
    }
    EXPECT_FALSE(any_row_animates(f.table.get()));
    std::string const path = test_support::source_dir() + "/tests/ui/rows/golden/tree_expansion_draws.log";
    if (test_support::updating_golden()) {
        std::ofstream(path, std::ios::binary) << log;
        // Skipped and not passed, because nothing was compared in this run.
        GTEST_SKIP() << "golden log written";
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream golden;
    // If the log cannot be opened this stays empty, and the comparison fails, since the recorded
    // text always holds its time lines.
    golden << in.rdbuf();
    EXPECT_EQ(log, golden.str());
}

}  // namespace
