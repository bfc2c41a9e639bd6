#pragma once
// A tree model for the flattened tree's tests: nodes own their children
// (null slots are missing children), and every edit tells the root's
// subscriber as a real model would. Freed without recursion, so trees of
// any depth can be built.

#include <memory>
#include <vector>

#include "ui/rows/tree_node_changes.h"
#include "ui/rows/tree_node_data_source.h"

class test_node : public tree_node_data_source {
public:
    explicit test_node(bool own_row = true) : own_row(own_row) {}
    ~test_node() override {
        // Takes the subtree apart level by level instead of recursing.
        std::vector<test_node*> pending = std::move(kids);
        while (!pending.empty()) {
            test_node* n = pending.back();
            pending.pop_back();
            if (!n) continue;
            for (test_node* k : n->kids) pending.push_back(k);
            n->kids.clear();
            delete n;
        }
    }

    bool has_row() const override { return own_row; }
    int child_count() const override { return static_cast<int>(kids.size()); }
    tree_node_data_source* child(int index) const override {
        return index >= 0 && index < child_count() ? kids[static_cast<std::size_t>(index)] : nullptr;
    }
    bool accepts_drop(value const&) override { return accepts; }

    test_node* kid(int i) const { return kids[static_cast<std::size_t>(i)]; }

    // Appends without telling anyone, for building large fixtures.
    void adopt(test_node* node) {
        node->parent = this;
        kids.push_back(node);
        forget_counts();
    }

    // Model edits that notify the root's subscriber.
    void insert(int index, test_node* node, bool animate = false) {
        if (node) node->parent = this;
        kids.insert(kids.begin() + index, node);
        int const count = ::row_count(node);
        int const offset = offset_of(index);
        // Under a collapsed node the caches above do not change.
        if (expanded) {
            notify_rows_inserted(root_subscriber(), this, count, offset, animate);
        } else if (auto* s = root_subscriber()) {
            s->rows_inserted(this, offset, count, animate);
        }
    }
    void remove(int index) {
        test_node* gone = kids[static_cast<std::size_t>(index)];
        int const count = ::row_count(gone);
        int const offset = offset_of(index);
        kids.erase(kids.begin() + index);
        if (expanded) {
            notify_rows_removed_at(root_subscriber(), this, count, offset, false);
        } else if (auto* s = root_subscriber()) {
            s->rows_removed(this, offset, count, false);
        }
        delete gone;
    }
    // Through the library's operations, told to the root's subscriber.
    void open() { expand_node(this, root_subscriber(), false); }
    void close() { collapse_node(this, root_subscriber(), false); }

    bool own_row;
    bool accepts = false;

private:
    // The offset of child `index` in this node's block of rows.
    int offset_of(int index) {
        int offset = own_row ? 1 : 0;
        for (int i = 0; i < index; ++i) offset += ::row_count(kids[static_cast<std::size_t>(i)]);
        return offset;
    }
    void forget_counts() {
        row_count_cache = -1;
        adjust_row_counts(this, 0);
    }
    subscriber* root_subscriber() {
        tree_node_data_source* n = this;
        while (n->parent) n = n->parent;
        return n->node_subscriber();
    }

    std::vector<test_node*> kids;
};
