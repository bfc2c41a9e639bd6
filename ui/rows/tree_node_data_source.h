#pragma once
// One node of a tree shown as table rows: it may have a row of its own,
// and when expanded its children's rows follow it. Rows are counted
// without recursion, so a tree of any depth works; each node caches its
// subtree's row count, and a model that changes a node's children or
// expanded flag calls `row_count_changed` on it before telling its
// subscriber. Nodes are owned by their model.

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

class tree_node_data_source {
public:
    // Offsets count in the node's block of rows, 0 being its own row.
    class subscriber {
    public:
        virtual ~subscriber() = default;
        virtual void begin_changes(tree_node_data_source*) {}
        virtual void end_changes(tree_node_data_source*) {}
        virtual void rows_inserted(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        virtual void node_expanded(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        virtual void rows_removed(tree_node_data_source* node, int offset, int count, bool animate) = 0;
        virtual void node_collapsed(tree_node_data_source* node, int offset, int count, bool animate) = 0;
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
    virtual bool has_row() const = 0;
    virtual int child_count() const = 0;
    // Null for a missing child, which still takes one row.
    virtual tree_node_data_source* child(int index) const = 0;
    virtual value create_drag_data(int) { return value(); }
    virtual bool accepts_drop(value const&) { return false; }
    virtual int drop_index(int index, value const&) { return index; }
    virtual void drag_row_moved(int) {}
    virtual void drop(int, value const&) {}
    virtual void drag_finished(int) {}
    virtual void drag_cancelled() {}
    virtual void make_row_current(int) {}
    virtual bool row_event(int, input_event const&) { return false; }
    virtual void select_row(int, int) {}
    virtual bool has_selection() { return false; }
    virtual bool is_selected(int) { return false; }
    virtual bool is_current(int) { return false; }
    virtual bool move_selection(int, int) { return false; }
    virtual bool select_first() { return false; }
    virtual bool select_last() { return false; }
    virtual bool move_left() { return false; }
    virtual bool move_right() { return false; }
    virtual int context_menu_row(int row) { return row; }
    virtual bool show_context_menu(int, double, double) { return false; }
    virtual value inserted_rows_info(int, int) { return value(); }
    virtual value removed_rows_info(int, int) { return value(); }
    // Row `row` of this node's children block (0 is the first row after
    // the node's own), its children at `depth`; a null node when the block
    // is shorter.
    virtual row_location find_row(int row, int depth);
    void set_subscriber(subscriber* s) { subscriber_ = s; }
    subscriber* node_subscriber() const { return subscriber_; }

    // On the root: where a flattened row lies.
    row_location node_at_row(int row);
    // On the root: the rows in front of the node's own row, counted as if
    // every ancestor were expanded; 0 for the root.
    int row_offset(tree_node_data_source const* node);
    // The node's own row and, when expanded, its children's.
    int visible_row_count();
    tree_node_data_source* previous_sibling() const;
    // Forgets the cached row counts of the node and its ancestors.
    void row_count_changed();

    bool expanded = false;
    tree_node_data_source* parent = nullptr;

private:
    // The rows of a child slot: 1 for a missing node.
    static int rows_of(tree_node_data_source* c) { return c ? c->visible_row_count() : 1; }

    int cached_row_count = -1;  // -1: not known
    subscriber* subscriber_ = nullptr;
};
