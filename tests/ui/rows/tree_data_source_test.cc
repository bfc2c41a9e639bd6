// The ordered-children tree node and its spacer form: the notices each
// change sends, the current child through removals, and the row-count
// caches after each step.

#include "ui/rows/tree_data_source.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/on_small_stack.h"
#include "ui/rows/spacer_tree_data_source.h"
#include "ui/rows/tree_node_changes.h"

namespace {

// A node with a row that can hold children, as a folder does.
struct folder_node : tree_data_source {
    // A plain tree_data_source has no row of its own. With this override the folder counts itself,
    // so an expanded one with three files takes four rows and its first child is at offset 1.
    bool has_row() const override { return true; }
    bool is_expandable() const override { return true; }
};

// A leaf that cannot expand.
struct file_node : tree_node_data_source {
    bool is_expandable() const override { return false; }
};

// Turns each notice into one line of text, so that a test can compare the whole sequence, its
// order and its batch marks at once. The animate flag and the last two arguments of reveal_row are
// left out, and focus_node is not logged at all.
class recorder : public tree_node_data_source::subscriber {
public:
    void begin_changes(tree_node_data_source*) override { log.push_back("begin"); }
    void end_changes(tree_node_data_source*) override { log.push_back("end"); }
    void rows_inserted(tree_node_data_source* n, int offset, int count, bool) override { add("inserted", n, offset, count); }
    void rows_expanded(tree_node_data_source* n, int offset, int count, bool) override { add("expanded", n, offset, count); }
    void rows_removed(tree_node_data_source* n, int offset, int count, bool) override { add("removed", n, offset, count); }
    void rows_collapsed(tree_node_data_source* n, int offset, int count, bool) override { add("collapsed", n, offset, count); }
    void rows_changed(tree_node_data_source* n, int offset, int count) override { add("changed", n, offset, count); }
    void reveal_row(tree_node_data_source* n, int offset, int, int) override { add("reveal", n, offset, 0); }
    void focus_node(tree_node_data_source*) override {}

    std::map<tree_node_data_source const*, std::string> names;
    std::vector<std::string> log;

private:
    void add(char const* what, tree_node_data_source* n, int offset, int count) {
        // A node missing from the names gives an empty string, which leaves two spaces in a row.
        // Some expected lines below, such as "inserted  0 1", depend on that.
        log.push_back(std::string(what) + " " + names[n] + " " + std::to_string(offset) + " " + std::to_string(count));
    }
};

using lines = std::vector<std::string>;

// A root without a row holding A (collapsed, three children) and B.
struct small_tree : testing::Test {
    small_tree() : root(true) {
        // Each container tells its own subscriber.
        root.set_subscriber(&told);
        a.set_subscriber(&told);
        // An index of -1 appends.
        root.insert_child(&a, -1);
        for (auto& c : a_children) a.insert_child(&c, -1);
        root.insert_child(&b, -1);
        told.names = {{&root, "root"}, {&a, "A"}, {&b, "B"}};
        // The insertions above may have been logged, some before the names were known. Clearing
        // leaves each test with only its own notices.
        told.log.clear();
    }
    // Walks the tree after every test, while the members still live. A test that puts a local node
    // into the tree must therefore take it out before it returns.
    void TearDown() override { EXPECT_EQ(check_row_counts(&root), ""); }

    tree_data_source root;
    folder_node a;
    file_node a_children[3];
    file_node b;
    recorder told;
};

TEST_F(small_tree, expanding_a_node_tells_its_rows_once_and_moves_the_rows_below) {
    EXPECT_EQ(node_for_row(&root, 0), &a);
    EXPECT_EQ(node_for_row(&root, 1), &b);
    expand_node(&a, &told, false);
    // The offset is that of A's own row in its block, and the count is the rows that came into
    // view beneath it.
    EXPECT_EQ(told.log, (lines{"expanded A 0 3"}));
    EXPECT_EQ(row_count(&root), 5);
    EXPECT_EQ(node_for_row(&root, 4), &b);
    EXPECT_EQ(root.row_offset(&b), 4);
    // Row 0 is A, row 1 its first child and row 2 its second, hence child index 1 in A at depth 1.
    EXPECT_EQ(root.node_at_row(2), (row_location{&a, 1, 1}));
    int within = -1;
    EXPECT_EQ(child_at_row(&root, 3, &within), 0);
    // Rows 0 to 3 all belong to the root's first child, so the row within that child's block is 3
    // as well.
    EXPECT_EQ(within, 3);
    EXPECT_EQ(child_at_row(&a, 0, &within), -1) << "a node's own row is no child's";
    // The first child's block is A and its three children, four rows. A negative count of children
    // is taken as none.
    EXPECT_EQ(rows_of_first_children(&root, 1), 4);
    EXPECT_EQ(rows_of_first_children(&root, -2), 0);

    told.log.clear();
    expand_node(&a, &told, false);
    expand_node(&b, &told, false);
    EXPECT_TRUE(told.log.empty()) << "expanded already, or not expandable";
}

TEST_F(small_tree, removing_children_moves_the_current_child_back) {
    // One past the last child: nothing is removed and not even an empty batch is told.
    root.remove_child(root.child_count(), true);
    EXPECT_TRUE(told.log.empty());
    expand_node(&a, &told, false);
    a.make_row_current(3);  // A's third child: A's own row is 0
    EXPECT_EQ(a.current_child, 2);
    a.make_row_current(0);
    EXPECT_EQ(a.current_child, 2) << "A's own row is no child's";
    EXPECT_FALSE(a.is_selected(9));
    // Removes the current child itself, so the mark steps back from 2 to 1. Further down the same
    // happens at index 0, where stepping back leaves -1, no current child.
    a.remove_child(2, true);
    EXPECT_EQ(a.current_child, 1);
    a.current_child = 0;
    a.remove_child(0, true);
    EXPECT_EQ(a.current_child, -1);
    // A's rows: its own, then the children left.
    EXPECT_EQ(told.log, (lines{"expanded A 0 3", "begin", "removed A 3 1", "end", "begin", "removed A 1 1", "end"}));
    EXPECT_EQ(row_count(&root), 3);
}

TEST_F(small_tree, an_inserted_child_is_told_only_where_it_shows) {
    tree_data_source empty(true);
    empty.set_subscriber(&told);
    told.names[&empty] = "empty";
    file_node leaf;
    empty.insert_child(&leaf, -1);
    EXPECT_EQ(told.log, (lines{"begin", "inserted empty 0 1", "end"}));

    told.log.clear();
    file_node more;
    a.insert_child(&more, -1);  // A is collapsed
    EXPECT_TRUE(told.log.empty());
    tree_data_source rowless;  // no row, collapsed: no rows at all
    // Only the parent pointer is set; the root does not list this node as a child. That is enough
    // to ask for a notice and see that a node showing no rows sends none.
    rowless.parent = &root;
    notify_child_inserted(&told, &rowless, false);
    EXPECT_TRUE(told.log.empty());
    // The added node is the fourth child, index 3. It is a local and would be gone when TearDown
    // walks the tree.
    a.remove_child(3, false);
}

TEST_F(small_tree, removing_all_children_tells_one_span) {
    expand_node(&a, &told, false);
    told.log.clear();
    a.remove_all_children();
    EXPECT_EQ(told.log, (lines{"begin", "removed A 1 3", "end"}));
    EXPECT_EQ(a.current_child, -1);
    EXPECT_EQ(row_count(&root), 2);
}

TEST_F(small_tree, collapsing_a_subtree_is_one_notice_with_every_row_below) {
    folder_node inner;
    file_node deep[2];
    for (auto& d : deep) inner.insert_child(&d, -1);
    // A is still collapsed and the inner folder has no subscriber, so none of this building is
    // logged and the next check can expect a single line.
    a.insert_child(&inner, 0);
    // Opens the inner folder and A together. The six rows are the inner folder, its two files and
    // A's three.
    expand_node_and_ancestors(&deep[0], &told, false);
    EXPECT_EQ(told.log, (lines{"expanded A 0 6"})) << "one notice for the node and its collapsed ancestors";
    told.log.clear();
    collapse_subtree(&a, &told, false);
    EXPECT_EQ(told.log, (lines{"begin", "collapsed A 0 6", "end"}));
    EXPECT_FALSE(a.expanded);
    EXPECT_FALSE(inner.expanded);
    // A cache of -1 means that the count is not known. Collapsing resets it on the nodes inside
    // the subtree as well as on the top one.
    EXPECT_EQ(a.row_count_cache, -1);
    EXPECT_EQ(inner.row_count_cache, -1);
    EXPECT_EQ(row_count(&root), 2);
    told.log.clear();
    expand_subtree(&root, &told, false);
    // The root is open already, so A's notice covers all: the inner folder opens under it without
    // a line of its own.
    EXPECT_EQ(told.log, (lines{"expanded A 0 6"}));
    EXPECT_EQ(row_count(&root), 8);
    // The inner folder is a local, so it leaves the tree before TearDown looks at it.
    a.remove_child(0, false);
}

TEST_F(small_tree, collapsing_a_container_that_cannot_collapse_keeps_its_childrens_rows) {
    expand_node(&a, &told, false);
    told.log.clear();
    collapse_subtree(&root, &told, false);
    // The root has no row to collapse into, so it stays open. Its five rows are told as gone and
    // then two as shown, A and B, because A did collapse inside it.
    EXPECT_EQ(told.log, (lines{"begin", "collapsed root 0 5", "expanded root 0 2", "end"}));
    EXPECT_TRUE(root.expanded);
    EXPECT_EQ(row_count(&root), 2);
}

// Children without rows move the others' indices without moving a row:
// the rows are still found where they are after such changes.
TEST(tree_data_source, rows_are_found_after_children_without_rows_come_and_go) {
    tree_data_source root(true), empty_one, empty_two;
    file_node b;
    recorder told;
    root.set_subscriber(&told);
    root.insert_child(&empty_one, -1);
    root.insert_child(&b, -1);
    // Looked up once before the changes, so that anything the lookup remembers about B at index 1
    // would be out of date afterwards.
    ASSERT_EQ(node_for_row(&root, 0), &b);
    // Moves B from index 1 to index 0 while it stays at row 0. No row went away, so no notice is
    // sent.
    root.remove_child(0, true);
    root.insert_child(&empty_two, -1);
    EXPECT_EQ(told.log, (lines{"begin", "inserted  0 1", "end"})) << "only the row is told";
    EXPECT_EQ(node_for_row(&root, 0), &b);
    int within = -1;
    EXPECT_EQ(child_at_row(&root, 0, &within), 0);
    EXPECT_EQ(check_row_counts(&root), "");
    root.remove_all_children();
}

TEST(spacer_tree_data_source, spacers_stand_between_children_only) {
    recorder told;
    spacer_tree_data_source source(false);
    source.set_subscriber(&told);
    file_node kids[3];
    for (auto& k : kids) source.insert_child(&k, -1);
    auto shape = [&] {
        std::string out;
        for (int i = 0; i < source.child_count(); ++i) {
            tree_node_data_source* c = source.child(i);
            // The letter comes from the node's position in the array, so it means something only
            // for those three nodes. This is why the checks after inserting another node compare
            // the length and the text from the second letter on.
            out += dynamic_cast<spacer_node*>(c) ? "s" : std::string(1, char('a' + (static_cast<file_node*>(c) - kids)));
        }
        return out;
    };
    told.log.clear();
    source.set_spacer_rows(true);
    EXPECT_EQ(shape(), "asbsc");
    // All the insertions lie in one batch, so a subscriber can bring itself up to date once at the
    // end.
    EXPECT_EQ(told.log.front(), "begin");
    EXPECT_EQ(told.log.back(), "end");
    EXPECT_EQ(row_count(&source), 5);
    // Its own insertion and removal keep them between.
    file_node extra;
    source.insert_child(&extra, 0);
    // Four children need three spacers. Removing the first child below takes its spacer along,
    // which restores five.
    EXPECT_EQ(shape().size(), 7u);
    EXPECT_EQ(shape().substr(1), "sasbsc");
    source.remove_child(0, true);
    EXPECT_EQ(shape(), "asbsc");
    source.set_spacer_rows(false);
    EXPECT_EQ(shape(), "abc");
    EXPECT_EQ(check_row_counts(&source), "");

    spacer_tree_data_source alone(false);
    file_node one;
    alone.insert_child(&one, -1);
    alone.set_spacer_rows(true);
    EXPECT_TRUE(alone.spacer_rows());
    EXPECT_EQ(alone.child_count(), 1) << "one child needs no spacer";
    spacer_tree_data_source unwatched(false);
    file_node two[2];
    for (auto& t : two) unwatched.insert_child(&t, -1);
    unwatched.set_spacer_rows(true);
    EXPECT_EQ(unwatched.child_count(), 2) << "without a subscriber only the flag changes";
}

TEST(tree_size_threads, a_wide_tree_and_a_deep_chain_expand_and_collapse_whole) {
    // Deep trees must not need recursion.
    test_support::on_small_stack(256 * 1024, [] {
        recorder told;
        // 200,000 nodes: 2,000 folders of 99 files.
        tree_data_source root(true);
        root.set_subscriber(&told);
        std::vector<std::unique_ptr<folder_node>> folders(2000);
        std::vector<std::unique_ptr<file_node>> files;
        for (auto& f : folders) {
            f = std::make_unique<folder_node>();
            for (int i = 0; i < 99; ++i) {
                files.push_back(std::make_unique<file_node>());
                // The folder holds a bare pointer; the vectors own the nodes and keep them alive
                // for the whole test.
                f->insert_child(files.back().get(), -1);
            }
            root.insert_child(f.get(), -1);
        }
        EXPECT_EQ(row_count(&root), 2000);
        told.log.clear();
        expand_subtree(&root, &told, false);
        // No batch lines are among them, so expanding a subtree sends the bare notices. The total
        // below is 2,000 folders + 2,000 x 99 files = 200,000 rows.
        EXPECT_EQ(told.log.size(), 2000u) << "one notice per folder";
        EXPECT_EQ(row_count(&root), 200000);
        EXPECT_EQ(node_for_row(&root, 199999), files.back().get());
        EXPECT_EQ(check_row_counts(&root), "");
        collapse_subtree(&root, &told, false);
        EXPECT_EQ(row_count(&root), 2000);
        EXPECT_EQ(check_row_counts(&root), "");
        // The links are taken apart before the vectors free the nodes, first from the root to the
        // folders and then from the folders to their files.
        root.remove_all_children();
        for (auto& f : folders) f->remove_all_children();

        // A chain 20,000 deep, expanded from its tip in one step.
        std::vector<std::unique_ptr<folder_node>> chain(20000);
        for (auto& c : chain) c = std::make_unique<folder_node>();
        for (size_t i = 1; i < chain.size(); ++i) chain[i - 1]->insert_child(chain[i].get(), -1);
        tree_data_source top(true);
        top.set_subscriber(&told);
        top.insert_child(chain[0].get(), -1);
        told.log.clear();
        expand_node_and_ancestors(chain.back().get(), &told, false);
        // The tip has no children, so the 19,999 nodes above it are what opens, told as one notice
        // on the topmost. The tip is then the last of 20,000 rows, at offset and depth 19,999.
        EXPECT_EQ(told.log, (lines{"expanded  0 19999"}));
        EXPECT_EQ(row_count(&top), 20000);
        EXPECT_EQ(top.row_offset(chain.back().get()), 19999);
        EXPECT_EQ(top.node_at_row(19999).depth, 19999);
        EXPECT_EQ(check_row_counts(&top), "");
        collapse_subtree(chain[0].get(), &told, false);
        EXPECT_EQ(row_count(&top), 1);
        top.remove_all_children();
        // Unlinks every node from the next before the vector destroys them.
        for (auto& c : chain) c->remove_all_children();
    });
}

}  // namespace
