// The flattened tree against a naive flattening of random trees under
// random edits: row count, row lookup, row offsets and the table's
// notices; then the drop arithmetic, row controls and very large trees.

#include "ui/rows/flattened_tree_data_source.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "render/interface_settings.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/rows/test_tree.h"
#include "ui/rows/tree_control.h"
#include "ui/rows/tree_node_changes.h"

// Checks a tree model that keeps cached row counts by recomputing the same answers with plain
// recursive walks. The naive functions produce the expected rows and offsets straight from the
// nodes, so they share no cached state with the code under test. mirror_table is set as the
// model's tree control and applies the notices to a list of its own; a lost, doubled or misplaced
// notice leaves that list different from a fresh walk. The random test edits nodes through their
// own calls and compares after an edit, while the fixture tests pin down the exact notices for a
// small known tree. A table has to be built after the starting nodes are in place, because it
// copies the rows present at its construction. This printer lets a failed comparison show a
// location as node, index and depth.
std::ostream& operator<<(std::ostream& out, row_location const& r) {
    return out << "(" << r.node << ", " << r.index << ", " << r.depth << ")";
}

namespace {

// Every row the tree shows, the obvious recursive way.
void naive_children(tree_node_data_source* n, int depth, std::vector<row_location>* out) {
    for (int i = 0; i < n->child_count(); ++i) {
        tree_node_data_source* c = n->child(i);
        // A missing child still takes up a row, as does a child with a row of its own. A child
        // without a row adds nothing itself.
        if (!c || c->has_row()) out->push_back({n, i, depth});
        // Children of a row-less container stay at the container's own depth: if it sits at depth
        // 1, its children are listed at depth 1 too, while those of a node with a row at depth 1
        // are listed at depth 2.
        if (c && c->expanded) naive_children(c, depth + (c->has_row() ? 1 : 0), out);
    }
}

std::vector<row_location> naive_rows(tree_node_data_source* root) {
    std::vector<row_location> rows;
    // Index -1 stands for the node's own row rather than one of its children. Only the starting
    // node is listed this way; other rows are named by parent and child index.
    if (root->has_row()) rows.push_back({root, -1, 0});
    if (root->expanded) naive_children(root, root->has_row() ? 1 : 0, &rows);
    return rows;
}

// Rows in front of the target's own row with its ancestors forced open.
int naive_offset(tree_node_data_source* root, tree_node_data_source* target) {
    // The target may be hidden under collapsed nodes and still has to have an offset, so its
    // ancestors count as open. In the small tree below, b0 under the collapsed b has a, a0, a1 and
    // b in front of it, which gives 4.
    std::set<tree_node_data_source*> forced;
    for (tree_node_data_source* a = target->parent; a; a = a->parent) forced.insert(a);
    int count = 0;
    // Walks in display order and returns true once the target is reached. That answer passes up
    // through the callers, so nothing behind the target is counted, and neither is the target's
    // own row.
    std::function<bool(tree_node_data_source*)> walk = [&](tree_node_data_source* n) {
        if (n == target) return true;
        if (n->has_row()) ++count;
        // Only the target's ancestors are forced open. A collapsed sibling in front of it adds its
        // own row and nothing from below.
        if (n->expanded || forced.count(n)) {
            for (int i = 0; i < n->child_count(); ++i) {
                tree_node_data_source* c = n->child(i);
                if (!c) {
                    ++count;
                } else if (walk(c)) {
                    return true;
                }
            }
        }
        return false;
    };
    walk(root);
    return count;
}

// Collects nodes parent first, hidden ones under collapsed parents included, so that edits and
// offset checks reach them too. Missing children are left out, as there is no node to edit.
void all_nodes(test_node* n, std::vector<test_node*>* out) {
    out->push_back(n);
    for (int i = 0; i < n->child_count(); ++i) {
        if (n->kid(i)) all_nodes(n->kid(i), out);
    }
}

// What a row shows, stable across edits: the node whose own row it is, or
// for a missing child its parent.
struct row_identity {
    tree_node_data_source const* node;
    tree_node_data_source const* missing_in;
    friend bool operator==(row_identity const&, row_identity const&) = default;
};

// A location names a parent and an index, and the index shifts when a sibling is inserted or
// removed; the node shown does not. Two missing children of one parent get equal identities, so
// the comparison can't tell them apart.
std::vector<row_identity> identities(std::vector<row_location> const& rows) {
    std::vector<row_identity> out;
    for (row_location const& r : rows) {
        tree_node_data_source const* shown = r.index < 0 ? r.node : r.node->child(r.index);
        out.push_back(shown ? row_identity{shown, nullptr} : row_identity{nullptr, r.node});
    }
    return out;
}

// The table's own model stays empty: the tree's notices are what is watched.
test_node unwatched_root(false);

// A table that mirrors the rows it is told of, filling inserted rows from
// the tree as it is now, and logs every notice.
class mirror_table : public tree_control {
public:
    // The base class needs a model of its own, so it gets one over the empty unwatched_root. The
    // rows are copied from the watched tree as it stands now; later changes arrive only through
    // the notices.
    explicit mirror_table(tree_node_data_source* root)
        : tree_control(SP<flattened_tree_data_source>(new flattened_tree_data_source(&unwatched_root)), ""), root(root),
          rows(identities(naive_rows(root))) {}

    void begin_changes() override { log.push_back("begin"); }
    void end_changes() override { log.push_back("end"); }
    void rows_inserted(int first, int count, bool, value const&) override {
        log.push_back("inserted " + std::to_string(first) + " " + std::to_string(count));
        // This relies on the tree being changed before the notice is sent, since the new rows are
        // read from its present state at the same positions.
        std::vector<row_identity> const now = identities(naive_rows(root));
        // A failed ASSERT returns from this method only. The bad range is then not applied to the
        // vector, and the test body carries on until it looks for the failure itself.
        ASSERT_GE(first, 0);
        ASSERT_LE(first, static_cast<int>(rows.size()));
        ASSERT_LE(first + count, static_cast<int>(now.size()));
        rows.insert(rows.begin() + first, now.begin() + first, now.begin() + first + count);
    }
    void rows_removed(int first, int count, bool, value const&) override {
        log.push_back("removed " + std::to_string(first) + " " + std::to_string(count));
        ASSERT_GE(first, 0);
        ASSERT_LE(first + count, static_cast<int>(rows.size()));
        rows.erase(rows.begin() + first, rows.begin() + first + count);
    }
    // Only the range is checked. A changed row still shows the same node, so its identity in the
    // mirror stays as it is.
    void rows_changed(int first, int count) override {
        log.push_back("changed " + std::to_string(first) + " " + std::to_string(count));
        EXPECT_GE(first, 0);
        EXPECT_LE(first + count, static_cast<int>(rows.size()));
    }
    // Takes over the whole list without a log entry, so a test that compares the log does not see
    // a reload.
    void reload() override { rows = identities(naive_rows(root)); }
    void reveal_row(int, int, int) override {}

    tree_node_data_source* root;
    std::vector<row_identity> rows;
    std::vector<std::string> log;
};

// The budget limits the depth. With 2 there are at most three levels of up to three children, so 1
// + 3 + 9 = 13 nodes. About one node in eight has no row and half start expanded.
test_node* random_subtree(std::mt19937& random, int budget) {
    if (random() % 20 == 0) return nullptr;  // a missing child
    auto* node = new test_node(random() % 8 != 0);
    node->expanded = random() % 2 == 0;
    int const kids = budget > 0 ? static_cast<int>(random() % 4) : 0;
    for (int i = 0; i < kids; ++i) {
        test_node* k = random_subtree(random, budget - 1);
        node->insert(i, k);
    }
    return node;
}

// Compares the counts first, then the mirror, then the lookups that depend on the counts. The
// assertions leave this function only, so a caller that loops has to test HasFatalFailure.
void expect_matches_naive(test_node* root, flattened_tree_data_source& flat, mirror_table& table, std::string const& when) {
    ASSERT_EQ(check_row_counts(root), "") << when;
    std::vector<row_location> const naive = naive_rows(root);
    ASSERT_EQ(flat.row_count(), static_cast<int>(naive.size())) << when;
    ASSERT_TRUE(table.rows == identities(naive)) << when;
    for (int r = 0; r < static_cast<int>(naive.size()); ++r) {
        ASSERT_EQ(root->node_at_row(r), naive[static_cast<std::size_t>(r)]) << when << ", row " << r;
    }
    // One past the last row finds no node when the root is expanded; a collapsed root answers with
    // itself.
    EXPECT_EQ(root->node_at_row(static_cast<int>(naive.size())).node, root->expanded ? nullptr : root) << when;
    std::vector<test_node*> nodes;
    all_nodes(root, &nodes);
    for (test_node* n : nodes) {
        ASSERT_EQ(root->row_offset(n), naive_offset(root, n)) << when;
        if (!n->parent) continue;
        row_span const span = row_span_in_parent(n);
        // The span's offset starts at the parent's own row, not at its first child. For a1 in the
        // small tree the offsets are 2 for a1 and 0 for a, so the span starts at 2: a's row and a0
        // lie in front.
        ASSERT_EQ(span.offset, naive_offset(root, n) - naive_offset(root, n->parent)) << when;
        // The count is what the node would show as a root of its own, whether or not its ancestors
        // are open.
        ASSERT_EQ(span.count, static_cast<int>(naive_rows(n).size())) << when;
    }
    // The counts are checked a second time to show that the lookups and offsets above left them
    // intact.
    ASSERT_EQ(check_row_counts(root), "") << when;
}

TEST(FlattenedTree, random_edits_agree_with_a_naive_flattening) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        // The standard fixes the sequence mt19937 gives for a seed, so the seed and step in a
        // failure message are enough to run the same edits again.
        std::mt19937 random(seed);
        // Every third seed, so 8 of the 24, gets a root without a row, which shifts the depths and
        // offsets of everything below.
        test_node root(seed % 3 != 0);
        root.expanded = true;
        flattened_tree_data_source flat(&root);
        // These go in before the table exists, so the mirror picks them up in its constructor and
        // not through notices.
        for (int i = 0; i < 3; ++i) root.insert(i, random_subtree(random, 2));
        SP<mirror_table> table(new mirror_table(&root));
        flat.set_tree_control(table.get());
        for (int step = 0; step < 150; ++step) {
            std::vector<test_node*> nodes;
            // Gathered anew for each step, because a removal may have taken out nodes that an
            // older list still points to.
            all_nodes(&root, &nodes);
            test_node* n = nodes[random() % nodes.size()];
            std::string what;
            switch (random() % 8) {
                case 0:
                case 1: {
                    // The range includes child_count itself, so a child can also be appended
                    // behind the last one.
                    int const at = static_cast<int>(random() % static_cast<unsigned>(n->child_count() + 1));
                    // From 120 nodes on, only missing children go in. An insert adds at most 13
                    // nodes, so the tree never grows past 119 + 13 = 132.
                    n->insert(at, nodes.size() < 120 ? random_subtree(random, 2) : nullptr);
                    what = "insert";
                    break;
                }
                case 2:
                    // Nothing was edited, so the continue goes straight to the next step and skips
                    // the comparison.
                    if (n->child_count() == 0) continue;
                    n->remove(static_cast<int>(random() % static_cast<unsigned>(n->child_count())));
                    what = "remove";
                    break;
                case 3:
                    if (!n->has_row()) continue;
                    n->open();
                    what = "expand";
                    break;
                case 4:
                    if (!n->has_row()) continue;
                    n->close();
                    what = "collapse";
                    break;
                // Row-less containers toggle here too.
                case 5:
                    expand_node_and_ancestors(n, &flat, false);
                    what = "expand with ancestors";
                    break;
                case 6:
                    expand_subtree(n, &flat, false);
                    what = "expand subtree";
                    break;
                default:
                    collapse_subtree(n, &flat, false);
                    what = "collapse subtree";
                    break;
            }
            expect_matches_naive(&root, flat, *table, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
            // An ASSERT inside the helper does not end this test. Without the return, the
            // remaining steps would run against a mirror already out of step.
            if (HasFatalFailure()) return;
        }
    }
}

// root (no row, expanded) with a (expanded: a0, a1) and b (collapsed: b0).
struct SmallTree : ::testing::Test {
    // The rows at the start are a, a0, a1 and b, numbered 0 to 3, with b0 hidden. The table comes
    // last, so its log is empty when a test begins.
    SmallTree() : root(false), flat(&root) {
        root.expanded = true;
        a = new test_node;
        a->expanded = true;
        root.insert(0, a);
        a->insert(0, new test_node);
        a->insert(1, new test_node);
        b = new test_node;
        root.insert(1, b);
        b->insert(0, new test_node);
        table = SP<mirror_table>(new mirror_table(&root));
        flat.set_tree_control(table.get());
    }
    // The settings are shared by the whole program and one test turns tree animation off, so it is
    // turned on again here even when that test fails.
    ~SmallTree() override { ui_settings().tree_animation_enabled = true; }

    test_node root;
    // Declared after root because it is built with its address; it is therefore also destroyed
    // before it.
    flattened_tree_data_source flat;
    test_node* a;
    test_node* b;
    SP<mirror_table> table;
};

TEST_F(SmallTree, a_root_without_a_row_starts_with_its_first_child_and_collapsed_shows_nothing) {
    EXPECT_EQ(root.node_at_row(0), (row_location{&root, 0, 0}));
    EXPECT_EQ(root.node_at_row(1), (row_location{a, 0, 1}));
    root.close();  // the root has no row: the model sends nothing
    EXPECT_EQ(flat.row_count(), 0);
    test_node with_row(true);
    EXPECT_EQ(row_count(&with_row), 1) << "a collapsed root shows only its own row";
}

TEST_F(SmallTree, inserting_under_a_collapsed_node_tells_the_table_nothing_until_it_expands) {
    b->insert(1, new test_node);
    // The grandchild sits under a collapsed node, so opening b later shows two new rows and not
    // three.
    b->kid(0)->insert(0, new test_node);
    EXPECT_TRUE(table->log.empty());
    b->open();
    // b is row 3; its two children follow it.
    EXPECT_EQ(table->log, (std::vector<std::string>{"begin", "changed 3 1", "inserted 4 2", "end"}));
    // The mirror's end_changes does not call the base class, so these values can still be read
    // after the batch. The span of 3 is b's own row and its two children.
    EXPECT_EQ(table->change_animation_mode(), 1);
    EXPECT_EQ(table->change_anchor_row(), 3);
    EXPECT_EQ(table->change_span(), 3);
    EXPECT_TRUE(table->rows == identities(naive_rows(&root)));
}

TEST_F(SmallTree, without_tree_animation_expanding_still_notifies_but_sets_no_animation) {
    ui_settings().tree_animation_enabled = false;
    b->open();
    a->close();
    EXPECT_EQ(table->log, (std::vector<std::string>{"begin", "changed 3 1", "inserted 4 1", "end", "begin",
                                                    "changed 0 1", "removed 1 2", "end"}));
    // The notices have the usual form; only the mode tells a table to place the rows without
    // unfolding them.
    EXPECT_EQ(table->change_animation_mode(), 0);
    EXPECT_TRUE(table->rows == identities(naive_rows(&root)));
}

TEST_F(SmallTree, expanding_below_a_collapsed_ancestor_shows_nothing) {
    // The new node becomes b's first child and is the one toggled below. b itself stays collapsed
    // throughout.
    b->insert(0, new test_node);
    b->kid(0)->insert(0, new test_node);
    table->log.clear();
    b->kid(0)->open();
    b->kid(0)->close();
    EXPECT_TRUE(table->log.empty());
    EXPECT_TRUE(table->rows == identities(naive_rows(&root)));
}

struct row_maker : test_node {
    explicit row_maker(bool makes_own, bool makes_children) : makes_own(makes_own), makes_children(makes_children) {}
    SP<control> create_control(row_request const& r) override {
        requests.push_back(r);
        // A request with index -1 for this node is about its own row; anything else is about one
        // of its children. The request is recorded first, so a refusal leaves a trace as well.
        bool const own = r.node == this && r.index == -1;
        if ((own && makes_own) || (!own && makes_children)) return SP<control>(new control);
        return nullptr;
    }
    bool makes_own, makes_children;
    std::vector<row_request> requests;
};

TEST(FlattenedTreeRows, a_row_control_comes_from_the_node_or_the_nearest_container_above) {
    row_maker root(false, true);
    root.own_row = false;
    root.expanded = true;
    flattened_tree_data_source flat(&root);
    auto* silent = new row_maker(false, false);
    silent->expanded = true;
    root.insert(0, silent);
    auto* leaf = new row_maker(false, false);
    silent->insert(0, leaf);
    // A missing child at index 1. silent is row 0 and its leaf row 1, so this one is row 2.
    root.insert(1, nullptr);

    // Row 0 is silent's row: it makes none, so nothing is made (a child's
    // own row is asked of the child alone).
    EXPECT_EQ(flat.create_row_control(0), nullptr);
    ASSERT_EQ(silent->requests.size(), 1u);
    EXPECT_EQ(silent->requests[0].index, -1);
    EXPECT_EQ(silent->requests[0].depth, 1);

    // Row 2 is the missing child of the root: the root makes it.
    EXPECT_NE(flat.create_row_control(2), nullptr);
    ASSERT_FALSE(root.requests.empty());
    // The parent is asked with the child's index, since a missing child has no node that could be
    // asked with -1.
    EXPECT_EQ(root.requests.back().index, 1);
    EXPECT_EQ(flat.create_row_control(3), nullptr) << "past the last row";
}

// The drag data is simply the child's index, and drops keeps the index of the last drop, with -1
// for none so far.
struct drag_root : test_node {
    drag_root() : test_node(false) {}
    value create_drag_data(int index) override { return value::make_int(index); }
    int drops = -1;
    void drop(int index, value const&) override { drops = index; }
};

TEST(FlattenedTreeDrops, a_dragged_row_dropped_on_the_upper_half_of_a_sibling) {
    drag_root root;
    root.expanded = true;
    root.accepts = true;
    flattened_tree_data_source flat(&root);
    // Four expanded siblings A to D, one child each: A is row 0, B 2, C 4 and D 6, with their
    // children on the odd rows. A sibling's upper half is thus its own row and its lower half its
    // child's.
    for (int i = 0; i < 4; ++i) {
        auto* n = new test_node;
        n->expanded = true;
        n->insert(0, new test_node);
        root.insert(i, n);
    }
    value const data = flat.create_drag_data(2);  // B's row
    ASSERT_EQ(data, value::make_int(1));

    // Both results are counted with B and its child already taken out. For row 6, A and C with
    // their children remain in front of D, which gives child index 2 and row 4.
    struct drop_case {
        int row;
        int child_index;
        int drop_row;
    };
    // Upper half of D (after B): the index before D minus one; of A
    // (before B): A's own index. Lower halves land after the sibling.
    std::vector<drop_case> const cases = {
        {6, 2, 4},  // upper half of D
        {0, 0, 0},  // upper half of A
        {1, 1, 2},  // lower half of A: after A
        {5, 2, 4},  // lower half of C: after C, B not counted
        {4, 1, 2},  // upper half of C, just behind B: where B was
    };
    for (drop_case const& k : cases) {
        row_location const at = root.node_at_row(k.row);
        flattened_tree_data_source::drop_target target;
        ASSERT_TRUE(flat.find_drop_target(k.row, data, at, &target)) << k.row;
        // Rows 1 and 5 belong to children of A and C, yet the target is the root in all five
        // cases, as only the root has accepts set.
        EXPECT_EQ(target.node, &root);
        EXPECT_EQ(target.direction, 0);
        EXPECT_EQ(flat.drop_child_index(target, k.row), k.child_index) << "row " << k.row;
        EXPECT_EQ(flat.drop_row(k.row, data), k.drop_row) << "row " << k.row;
    }
    // The same row as in the first case, so the root is handed child index 2.
    flat.drop(6, data);
    EXPECT_EQ(root.drops, 2);
    flat.drag_finished(0);
    root.accepts = false;
    EXPECT_EQ(flat.drop_row(6, data), -1) << "nobody on the way up accepts it";
    root.drops = -1;
    flat.drop(6, data);
    EXPECT_EQ(root.drops, -1);
}

TEST(FlattenedTreeDrops, data_from_outside_the_tree_lands_without_a_dragged_row) {
    drag_root root;
    root.expanded = true;
    root.accepts = true;
    flattened_tree_data_source flat(&root);
    for (int i = 0; i < 3; ++i) root.insert(i, new test_node);
    // No row of this tree is being dragged, so nothing is deducted and the drop row is the row
    // pointed at.
    EXPECT_EQ(flat.drop_row(1, value("outside")), 1);
    EXPECT_EQ(flat.drop_row(2, value("outside")), 2);
}

TEST(FlattenedTreeLarge, fifty_thousand_nodes_deep_or_wide_without_recursion) {
    int const n = 50000;
    {
        test_node root;
        root.expanded = true;
        flattened_tree_data_source flat(&root);
        std::vector<test_node*> chain;
        for (int i = 0; i < n; ++i) {
            chain.push_back(new test_node);
            chain.back()->expanded = true;
        }
        // Linked from the tip upwards, so the node that adopts never has a parent yet. The
        // finished chain is then hung under the root in one step.
        for (int i = n - 1; i > 0; --i) chain[i - 1]->adopt(chain[i]);
        root.adopt(chain[0]);
        test_node* tip = chain.back();
        EXPECT_EQ(flat.row_count(), n + 1);
        row_location const last = root.node_at_row(n);
        // Row 0 is the root and row 1 is chain[0], so row n is the tip, named by its parent
        // chain[n - 2] and lying at depth n.
        EXPECT_EQ(last.node, chain[n - 2]);
        EXPECT_EQ(last.depth, n);
        EXPECT_EQ(root.row_offset(tip), n);
        chain[0]->close();
        // Only the root and chain[0] are left. The nodes below keep their expanded flags, which is
        // why opening chain[0] brings all the rows back at once.
        EXPECT_EQ(flat.row_count(), 2);
        chain[0]->open();
        EXPECT_EQ(flat.row_count(), n + 1);
    }
    {
        test_node root;
        root.expanded = true;
        flattened_tree_data_source flat(&root);
        for (int i = 0; i < n; ++i) root.adopt(new test_node);
        EXPECT_EQ(flat.row_count(), n + 1);
        // The root's own row comes first, so child n - 1 is found at row n.
        EXPECT_EQ(root.node_at_row(n), (row_location{&root, n - 1, 1}));
        EXPECT_EQ(previous_sibling(root.kid(n - 1)), root.kid(n - 2));
        EXPECT_EQ(previous_sibling(root.kid(0)), nullptr);
        root.close();
        EXPECT_EQ(flat.row_count(), 1);
    }
}

}  // namespace
