#pragma once
// One node of a tree shown as table rows: it may have a row of its own,
// and when expanded its children's rows follow it. Rows are counted and
// located without recursion, so a tree of any depth works. Each node
// caches the rows of its expanded descendants; every change to what is
// shown either adjusts those caches exactly or marks them unknown up to
// the root (adjust_row_counts), and check_row_counts verifies them.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/value.h"
#include "ui/control/control.h"

class tree_node_data_source;
struct input_event;

// Which row a control is asked for: child `index` of the node (-1 for the
// node's own row), at a depth.
struct row_request {
    tree_node_data_source* node = nullptr;
    int index = -1;
    int depth = 0;
};

// A flattened row's place: child `index` of `node`, or the node's own row
// for index -1; a null node for a row past the end.
struct row_location {
    tree_node_data_source* node = nullptr;
    int index = -1;
    int depth = 0;

    friend bool operator==(row_location const&, row_location const&) = default;
};

// Where a node's rows lie among its parent's rows, and how many.
struct row_span {
    int offset = 0;
    int count = 0;
};

class tree_node_data_source {
public:
    // Offsets count in the node's block of rows, 0 being its own row when
    // it has one.
    class subscriber {
    public:
        virtual ~subscriber() = default;
        virtual void begin_changes(tree_node_data_source*) {}
        virtual void end_changes(tree_node_data_source*) {}
        virtual void rows_inserted(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        // Offset 0 and the rows below the node that now show.
        virtual void rows_expanded(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        virtual void rows_removed(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        // Offset 0 and the rows below the node that went.
        virtual void rows_collapsed(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        virtual void rows_changed(tree_node_data_source* node, int offset, int count) = 0;
        virtual void reload(tree_node_data_source*) {}
        virtual void reveal_row(tree_node_data_source* node, int offset, int a, int b) = 0;
        virtual void focus_node(tree_node_data_source* node) = 0;
    };

    tree_node_data_source() = default;
    tree_node_data_source(tree_node_data_source const&) = delete;
    tree_node_data_source& operator=(tree_node_data_source const&) = delete;
    virtual ~tree_node_data_source() = default;

    virtual SP<control> create_control(row_request const&) { return nullptr; }
    virtual bool has_row() const { return true; }
    virtual bool is_expandable() const { return true; }
    virtual int child_count() const { return 0; }
    // Null for a missing child, which still takes one row.
    virtual tree_node_data_source* child(int) const { return nullptr; }
    virtual value create_drag_data(int) { return value(); }
    virtual bool accepts_drop(value const&) { return false; }
    virtual int drop_index(int index, value const&) { return index; }
    virtual void drag_row_moved(int) {}
    virtual void drop(int, value const&) {}
    virtual void drag_finished(int) {}
    virtual void drag_cancelled() {}
    // The row operations: rows count in this node's block of rows.
    virtual void make_row_current(int) {}
    virtual bool row_event(int, input_event const&) { return false; }
    virtual void select_row(int, int) {}
    virtual bool has_selection() { return false; }
    virtual bool is_selected(int) { return false; }
    virtual bool is_current(int) { return false; }
    virtual bool move_selection(int, bool /*extend*/, bool /*reveal*/) { return false; }
    virtual bool select_first() { return false; }
    virtual bool select_last() { return false; }
    virtual bool move_left(bool /*by_subwords*/) { return false; }
    virtual bool move_right(bool /*by_subwords*/) { return false; }
    virtual int context_menu_row(int) { return -1; }
    virtual bool show_context_menu(int, double, double) { return false; }
    virtual value inserted_rows_info(int, int) { return value(); }
    virtual value removed_rows_info(int, int) { return value(); }
    // Told after the expanded flag changed; a node may fill in its
    // children here.
    virtual void on_expand() {}
    virtual void on_collapse() {}
    // Row `row` of this node's children block (0 is the first row after
    // the node's own), its children at `depth`; a null node when the block
    // is shorter, this node's cache then holding the block's rows.
    virtual row_location find_row(int row, int depth);

    void set_subscriber(subscriber* s) { subscriber_ = s; }
    subscriber* node_subscriber() const { return subscriber_; }

    // The flag and the hook only: nothing is counted or told.
    void expand();
    void collapse();

    // On the root: where a flattened row lies.
    row_location node_at_row(int row);
    // On an ancestor: the index of the descendant's own row among this
    // node's rows, counted as if every node between were expanded.
    int row_offset(tree_node_data_source const* descendant);

    int row_count_cache = -1;  // rows of the expanded descendants; -1: not known
    bool expanded = false;
    tree_node_data_source* parent = nullptr;
    // Where each child's rows start in this node's children block, the
    // block's rows last, so that a row's child is found by bisection. It
    // holds while `row_starts_known` and the cache is known: every change
    // of a cache forgets it (adjust_row_counts, or a cache refilled).
    std::vector<int> row_starts;
    bool row_starts_known = false;

private:
    subscriber* subscriber_ = nullptr;
};

// The node's own row and, when expanded, its descendants' rows; 1 for a
// missing node.
int row_count(tree_node_data_source* node);
int rows_below(tree_node_data_source* node);
int rows_of_first_children(tree_node_data_source* node, int n);
// The node a row of the root's answers: the root for its own row.
tree_node_data_source* node_for_row(tree_node_data_source* root, int row);
// The child of `node` whose rows hold `row` (counted in the node's block),
// with the row within that child; -1 and *within untouched when none.
int child_at_row(tree_node_data_source* node, int row, int* within);
row_span row_span_in_parent(tree_node_data_source* node);
int index_in_parent(tree_node_data_source const* node);
tree_node_data_source* previous_sibling(tree_node_data_source const* node);

// The node's row_starts, made afresh when not known; kept only for
// an expanded node, whose caches count its rows.
std::vector<int> const& child_row_starts(tree_node_data_source* node);

// Grows the caches of the node and its ancestors by `delta` while they
// are known; from the first unknown one up, all become unknown. Also for
// a delta of 0, when the children changed without changing the rows.
void adjust_row_counts(tree_node_data_source* node, int delta);
// Forgets the caches of the node and its expanded descendants.
void invalidate_row_counts(tree_node_data_source* node);

using tree_node_visitor = void (*)(tree_node_data_source*, void*);
// Depth first over the node and its expanded descendants, missing
// children skipped: `before` on entering a node (it may expand it), `after`
// once its children are done. Either may be null.
void walk_expanded(tree_node_data_source* node, tree_node_visitor before, void* before_data, tree_node_visitor after,
                   void* after_data);

// "" when every cache at and below the node, and every known list of
// child row starts, is unknown or right, else the first wrong one.
std::string check_row_counts(tree_node_data_source* node);
