#pragma once
// The layout flags of the blocks of a block tree. A block is layout dirty
// when its records must be measured again; layout dirty below says that a
// block in one of its subtrees is; aggregates dirty says that its subtree
// sums are stale. Whenever one of the last two is set on a block it is set
// on every ancestor too, so marking stops at the first ancestor that has it.

#include "tandril/text/token/storage/token_block.h"

// Marks a block for layout and the path above it as leading to one. A
// storage without layouts has nothing to measure, and a layout added later
// is measured over every block.
inline void mark_layout_dirty(TokenBlock* block) {
    if (block->layouts.empty()) return;
    block->layout_dirty = 1;
    for (TokenBlock* p = block->parent; p && !p->layout_dirty_below; p = p->parent) p->layout_dirty_below = 1;
}

// Marks the subtree sums of the block and of its ancestors stale.
inline void mark_layout_aggregates_dirty(TokenBlock* block) {
    for (TokenBlock* p = block; p && !p->layout_aggregates_dirty; p = p->parent) p->layout_aggregates_dirty = 1;
}

// After the block's children changed: layout dirty below from the children,
// whose own flags are right.
inline void refresh_layout_dirty_below(TokenBlock* block) {
    auto leads_to_dirty = [](TokenBlock const* child) {
        return child && (child->layout_dirty || child->layout_dirty_below);
    };
    block->layout_dirty_below = leads_to_dirty(block->left) || leads_to_dirty(block->right);
}
