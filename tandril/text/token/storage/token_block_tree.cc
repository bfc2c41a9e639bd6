/*
 * Keeps the chain, the red-black links and the count index in step as blocks come and go. An
 * insertion links the chain and the index, hangs the new block as a red leaf and repairs colours
 * by rotation; an erasure unlinks in the same order and frees the block last. Changes of shape
 * also mark layout aggregates dirty, because those are sums over subtrees.
 */
#include "tandril/text/token/storage/token_block_tree.h"

#include "tandril/text/token/storage/block_layout_flags.h"

namespace {

// A missing child counts as black, which both fixups rely on.
bool is_red(TokenBlock const* b) { return b && b->colour == block_red; }

// After a rotation that put y above x: the layout flags of both from their
// new children; the ancestors above cover the same blocks as before.
void turned_layout_flags(TokenBlock* x, TokenBlock* y) {
    // x goes first: it is now a child of y, whose flag depends on it.
    refresh_layout_dirty_below(x);
    refresh_layout_dirty_below(y);
    x->layout_aggregates_dirty = 1;
    y->layout_aggregates_dirty = 1;
    mark_layout_aggregates_dirty(y->parent);
}

}  // namespace

// In the initialisers `storage` is the parameter, not the member, which is set only after root.
token_block_tree::token_block_tree(TokenStorage* storage)
    : root(TokenBlock::make(storage)), first(root), last(root), hint(root), storage(storage), index(root) {
    root->colour = block_black;
}

token_block_tree::~token_block_tree() { free_all(); }

void token_block_tree::free_all() {
    for (TokenBlock* b = first; b;) {
        TokenBlock* next = b->next;
        delete b;
        b = next;
    }
    root = first = last = hint = nullptr;
    block_count = 0;
}

void token_block_tree::reset() {
    free_all();
    root = first = last = hint = TokenBlock::make(storage);
    root->colour = block_black;
    block_count = 1;
    index.reset(root);
}

// Rotations change the subtrees of the two nodes turned; the ancestors above
// keep the same text, but their layout flags must cover the two nodes.
void token_block_tree::rotate_left(TokenBlock* x) {
    TokenBlock* y = x->right;
    x->right = y->left;
    if (y->left) y->left->parent = x;
    // Must come before x->parent changes, since transplant finds the place to fill through it.
    transplant(x, y);
    y->left = x;
    x->parent = y;
    turned_layout_flags(x, y);
}

void token_block_tree::rotate_right(TokenBlock* x) {
    TokenBlock* y = x->left;
    x->left = y->right;
    if (y->right) y->right->parent = x;
    transplant(x, y);
    y->right = x;
    x->parent = y;
    turned_layout_flags(x, y);
}

// Puts new_node (possibly null) where old_node hangs from its parent.
void token_block_tree::transplant(TokenBlock* old_node, TokenBlock* new_node) {
    // Only the link from above changes: old_node keeps its own parent and children, which erase
    // still reads afterwards.
    TokenBlock* p = old_node->parent;
    if (!p)
        root = new_node;
    else if (old_node == p->left)
        p->left = new_node;
    else
        p->right = new_node;
    if (new_node) new_node->parent = p;
}

TokenBlock* token_block_tree::insert_after(TokenBlock* block) {
    auto* z = TokenBlock::make(storage);
    z->previous = block;
    z->next = block->next;
    if (block->next)
        block->next->previous = z;
    else
        last = z;
    block->next = z;
    index.insert_next_to(block, z, true);
    // The leftmost place of the right subtree, or the right child.
    if (!block->right) {
        link_added(z, block, false);
    } else {
        // The leftmost block here is the one that followed `block` in the chain, so its free left
        // link lies exactly between the two.
        TokenBlock* p = block->right;
        while (p->left) p = p->left;
        link_added(z, p, true);
    }
    return z;
}

TokenBlock* token_block_tree::insert_before(TokenBlock* block) {
    if (block->previous) return insert_after(block->previous);
    // Before the first block, which is the leftmost and has no left child.
    auto* z = TokenBlock::make(storage);
    z->next = block;
    block->previous = z;
    first = z;
    index.insert_next_to(block, z, false);
    link_added(z, block, true);
    return z;
}

// z is red from its making, so no path gains a black block; only a red parent needs repair.
void token_block_tree::link_added(TokenBlock* z, TokenBlock* parent, bool as_left) {
    ++block_count;
    (as_left ? parent->left : parent->right) = z;
    z->parent = parent;
    mark_layout_aggregates_dirty(parent);
    insert_fixup(z);
}

void token_block_tree::insert_fixup(TokenBlock* z) {
    while (is_red(z->parent)) {
        TokenBlock* p = z->parent;
        // Never null: p is red and the root is black.
        TokenBlock* g = p->parent;
        if (p == g->left) {
            TokenBlock* uncle = g->right;
            // Recolouring keeps the black count of each path but may leave g red under a red
            // parent, so the loop goes on from g.
            if (is_red(uncle)) {
                p->colour = block_black;
                uncle->colour = block_black;
                g->colour = block_red;
                z = g;
                continue;
            }
            // An inner grandchild is first turned outward, so that one rotation at g finishes.
            // With g 30, p 10 and z 20, this puts 20 above 10, and the rotation at g then puts 20
            // above 10 and 30.
            if (z == p->right) {
                z = p;
                rotate_left(z);
                p = z->parent;
            }
            p->colour = block_black;
            g->colour = block_red;
            rotate_right(g);
        } else {
            TokenBlock* uncle = g->left;
            if (is_red(uncle)) {
                p->colour = block_black;
                uncle->colour = block_black;
                g->colour = block_red;
                z = g;
                continue;
            }
            if (z == p->left) {
                z = p;
                rotate_right(z);
                p = z->parent;
            }
            p->colour = block_black;
            g->colour = block_red;
            rotate_left(g);
        }
    }
    // The recolouring may have reddened the root; blackening it adds one to all paths alike.
    root->colour = block_black;
}

void token_block_tree::erase(TokenBlock* z) {
    // Chain.
    if (z->previous)
        z->previous->next = z->next;
    else
        first = z->next;
    if (z->next)
        z->next->previous = z->previous;
    else
        last = z->previous;
    // Keeps hint off the block about to be freed, preferring the following neighbour.
    if (hint == z) hint = z->next ? z->next : z->previous;
    index.erase(z);

    // Tree.
    TokenBlock* x;
    // Kept apart because x may be null and then cannot name its parent.
    TokenBlock* x_parent;
    uint32_t removed_colour = z->colour;
    TokenBlock* moved = nullptr;  // the successor taking z's place
    if (!z->left) {
        x = z->right;
        x_parent = z->parent;
        transplant(z, z->right);
    } else if (!z->right) {
        x = z->left;
        x_parent = z->parent;
        transplant(z, z->left);
    } else {
        // The successor has no left child, so it can be lifted out by putting its right child in
        // its place.
        moved = z->right;
        while (moved->left) moved = moved->left;
        removed_colour = moved->colour;
        x = moved->right;
        // When the successor is z's own right child, x already hangs below it. Erasing 20 with
        // children 10 and 30, where 30 has no left child, gives moved 30 and x_parent 30.
        if (moved->parent == z) {
            x_parent = moved;
        } else {
            x_parent = moved->parent;
            transplant(moved, moved->right);
            moved->right = z->right;
            moved->right->parent = moved;
        }
        transplant(z, moved);
        moved->left = z->left;
        moved->left->parent = moved;
        // With z's colour taken over, the balance at z's place is unchanged; only the successor's
        // old place can lack a black.
        moved->colour = z->colour;
    }
    if (moved) {
        // Its subtree is z's without z.
        moved->layout_dirty_below = z->layout_dirty_below;
        moved->layout_aggregates_dirty = 1;
        mark_layout_aggregates_dirty(moved->parent);
    }
    // Null only when z was the root with at most one child, so there is no ancestor to mark.
    if (x_parent) {
        x_parent->layout_aggregates_dirty = 1;
        mark_layout_aggregates_dirty(x_parent->parent);
    }
    if (removed_colour == block_black) erase_fixup(x, x_parent);
    delete z;
    --block_count;
}

// Paths through x are one black short on entry and at each turn. The sibling w is therefore never
// null, though x may be.
void token_block_tree::erase_fixup(TokenBlock* x, TokenBlock* parent) {
    while (x != root && !is_red(x)) {
        if (x == parent->left) {
            TokenBlock* w = parent->right;
            // Turning a red sibling up gives x a black sibling, which the cases below need, and a
            // red parent.
            if (is_red(w)) {
                w->colour = block_black;
                parent->colour = block_red;
                rotate_left(parent);
                w = parent->right;
            }
            // Reddening w makes its side equally short, so the lack moves up to parent; if parent
            // is red, the loop ends and the last line blackens it.
            if (!is_red(w->left) && !is_red(w->right)) {
                w->colour = block_red;
                x = parent;
                parent = x->parent;
            } else {
                // Only the child nearer x is red: this turn moves the red to the far side for the
                // final rotation.
                if (!is_red(w->right)) {
                    w->left->colour = block_black;
                    w->colour = block_red;
                    rotate_right(w);
                    w = parent->right;
                }
                // The rotation puts w in parent's place with its colour and adds a black parent on
                // x's side, which settles the lack; x = root then ends the loop.
                w->colour = parent->colour;
                parent->colour = block_black;
                if (w->right) w->right->colour = block_black;
                rotate_left(parent);
                x = root;
            }
        } else {
            // The same cases with left and right exchanged.
            TokenBlock* w = parent->left;
            if (is_red(w)) {
                w->colour = block_black;
                parent->colour = block_red;
                rotate_right(parent);
                w = parent->left;
            }
            if (!is_red(w->left) && !is_red(w->right)) {
                w->colour = block_red;
                x = parent;
                parent = x->parent;
            } else {
                if (!is_red(w->left)) {
                    w->right->colour = block_black;
                    w->colour = block_red;
                    rotate_left(w);
                    w = parent->left;
                }
                w->colour = parent->colour;
                parent->colour = block_black;
                if (w->left) w->left->colour = block_black;
                rotate_right(parent);
                x = root;
            }
        }
    }
    // A red x makes up for the missing black by turning black.
    if (x) x->colour = block_black;
}
