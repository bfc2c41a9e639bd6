#pragma once
// token_block_tree: the blocks of a token storage as a red-black tree ordered
// by text position whose in-order sequence is the previous/next chain. Each
// block counts its own runs; the counts of stretches of blocks are the count
// index's, whose dense nodes every descent by a count goes through. The
// red-black links carry the layout records' subtree sums.

#include <cstdint>

#include "tandril/text/token/storage/block_count_index.h"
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
    block_count_index index;

    // Frees every block and starts again with one empty block.
    void reset();

    // A new empty block right after (or before) `block` in text order.
    TokenBlock* insert_after(TokenBlock* block);
    TokenBlock* insert_before(TokenBlock* block);
    // Unlinks and frees a block that is not the only one.
    void erase(TokenBlock* block);

    // After the block's own counts changed.
    void own_counts_changed(TokenBlock* block) { index.counts_changed(block); }
    // The counts of the whole text.
    text_counts const& totals() { return index.totals(); }

    // Position of the block's first character.
    int64_t text_node_offset(TokenBlock const* block) { return index.characters_before(block); }

private:
    void rotate_left(TokenBlock* x);
    void rotate_right(TokenBlock* x);
    void insert_fixup(TokenBlock* z);
    void link_added(TokenBlock* z, TokenBlock* parent, bool as_left);
    void erase_fixup(TokenBlock* x, TokenBlock* parent);
    void transplant(TokenBlock* old_node, TokenBlock* new_node);
    void free_all();
};
