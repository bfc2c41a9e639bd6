#pragma once
// token_block_tree: the blocks of a token storage as a red-black tree ordered
// by text position whose in-order sequence is the previous/next chain. Each
// block counts its own runs and, lazily, its subtrees: changing a block marks
// the path to the root dirty, and reading a subtree recomputes only the
// dirty nodes below it.

#include <cstdint>

#include "tandril/text/token/storage/text_counts.h"
#include "tandril/text/token/storage/token_block.h"

struct token_block_tree {
    explicit token_block_tree(TokenStorage* storage);
    ~token_block_tree();
    token_block_tree(token_block_tree const&) = delete;
    token_block_tree& operator=(token_block_tree const&) = delete;

    TokenBlock* root;
    TokenBlock* first;
    TokenBlock* last;
    // Where the last insert or erase happened.
    TokenBlock* hint;
    TokenStorage* storage;
    unsigned long block_count = 1;

    // Frees every block and starts again with one empty block.
    void reset();

    // A new empty block right after (or before) `block` in text order.
    TokenBlock* insert_after(TokenBlock* block);
    TokenBlock* insert_before(TokenBlock* block);
    // Unlinks and frees a block that is not the only one.
    void erase(TokenBlock* block);

    // Marks the block's subtree counts and its ancestors' stale.
    static void mark_totals_dirty(TokenBlock* block);
    // Brings the subtree counts of the block and every dirty node below up
    // to date.
    static void update_totals(TokenBlock* block);
    // The counts of a clean block's whole subtree.
    static text_counts subtree_total(TokenBlock const* block) {
        return block ? block->own + block->subtree : text_counts();
    }
    // The counts of the whole text.
    text_counts totals() {
        update_totals(root);
        return subtree_total(root);
    }

    // Position of the block's first character.
    int64_t text_node_offset(TokenBlock const* block);

private:
    void rotate_left(TokenBlock* x);
    void rotate_right(TokenBlock* x);
    void insert_fixup(TokenBlock* z);
    void link_added(TokenBlock* z, TokenBlock* parent, bool as_left);
    void erase_fixup(TokenBlock* x, TokenBlock* parent);
    void transplant(TokenBlock* old_node, TokenBlock* new_node);
    void free_all();
};
