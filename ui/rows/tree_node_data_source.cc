#include "ui/rows/tree_node_data_source.h"

#include <vector>

row_location tree_node_data_source::find_row(int row, int depth) {
    tree_node_data_source* node = this;
    for (;;) {
        int const n = node->child_count();
        tree_node_data_source* inner = nullptr;
        for (int i = 0; i < n && !inner; ++i) {
            tree_node_data_source* c = node->child(i);
            if (!c || c->has_row()) {
                if (row == 0) return {node, i, depth};
                --row;
            }
            if (c && c->expanded && c->child_count() > 0) {
                int const below = c->visible_row_count() - (c->has_row() ? 1 : 0);
                if (row < below) {
                    inner = c;
                } else {
                    row -= below;
                }
            }
        }
        if (!inner) return {};
        node = inner;
        ++depth;
    }
}

row_location tree_node_data_source::node_at_row(int row) {
    int const own = has_row() ? 1 : 0;
    if (row < own || !expanded) return {this, -1, 0};
    return find_row(row - own, own);
}

int tree_node_data_source::row_offset(tree_node_data_source const* node) {
    if (!node || node == this) return 0;
    int rows = has_row() ? 1 : 0;
    for (tree_node_data_source const* n = node; n != this && n->parent; n = n->parent) {
        tree_node_data_source* p = n->parent;
        for (int i = 0, count = p->child_count(); i < count; ++i) {
            tree_node_data_source* c = p->child(i);
            if (c == n) break;
            rows += rows_of(c);
        }
        if (p != this && p->has_row()) ++rows;
    }
    return rows;
}

int tree_node_data_source::visible_row_count() {
    if (cached_row_count >= 0) return cached_row_count;
    // Post-order with an explicit stack, filling every cache on the way.
    struct frame {
        tree_node_data_source* node;
        int next_child;
        int rows;
    };
    std::vector<frame> stack{{this, 0, has_row() ? 1 : 0}};
    for (;;) {
        frame& top = stack.back();
        tree_node_data_source* const node = top.node;
        if (node->expanded && top.next_child < node->child_count()) {
            tree_node_data_source* c = node->child(top.next_child++);
            if (!c) {
                ++top.rows;
            } else if (c->cached_row_count >= 0) {
                top.rows += c->cached_row_count;
            } else {
                stack.push_back({c, 0, c->has_row() ? 1 : 0});
            }
            continue;
        }
        node->cached_row_count = top.rows;
        int const done = top.rows;
        stack.pop_back();
        if (stack.empty()) return done;
        stack.back().rows += done;
    }
}

tree_node_data_source* tree_node_data_source::previous_sibling() const {
    if (!parent) return nullptr;
    tree_node_data_source* before = nullptr;
    for (int i = 0, n = parent->child_count(); i < n; ++i) {
        tree_node_data_source* c = parent->child(i);
        if (c == this) return before;
        before = c;
    }
    return nullptr;
}

void tree_node_data_source::row_count_changed() {
    // A known count covers only known counts below it, so the walk may stop
    // at the first ancestor already unknown.
    cached_row_count = -1;
    for (tree_node_data_source* n = parent; n && n->cached_row_count >= 0; n = n->parent) n->cached_row_count = -1;
}
