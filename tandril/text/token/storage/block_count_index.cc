#include "tandril/text/token/storage/block_count_index.h"

#include <vector>

#include "tandril/text/token/storage/token_block.h"

namespace {

constexpr uint32_t fanout = count_index_fanout;
// A node this small after an erase joins a neighbour that has room.
constexpr uint32_t small_node = fanout / 4;

uint32_t bits_below(uint32_t i) { return (1u << i) - 1; }

void set_slot(count_index_node* node, uint32_t i, text_counts const& c) {
    node->counts[column_characters][i] = c.characters;
    node->counts[column_utf8][i] = c.utf8;
    node->counts[column_utf16][i] = c.utf16;
    node->counts[column_line_breaks][i] = c.line_breaks;
    node->counts[column_misspellings][i] = c.misspellings;
}

void add_to_slot(count_index_node* node, uint32_t i, text_counts const& c) {
    node->counts[column_characters][i] += c.characters;
    node->counts[column_utf8][i] += c.utf8;
    node->counts[column_utf16][i] += c.utf16;
    node->counts[column_line_breaks][i] += c.line_breaks;
    node->counts[column_misspellings][i] += c.misspellings;
}

// Copies slot `from` of one node to slot `to` of another (or the same).
void copy_slot(count_index_node const* source, uint32_t from, count_index_node* target, uint32_t to) {
    target->children[to] = source->children[from];
    for (unsigned c = 0; c < column_count; ++c) target->counts[c][to] = source->counts[c][from];
}

}  // namespace

text_counts count_index_node::slot(uint32_t i) const {
    text_counts c;
    c.characters = counts[column_characters][i];
    c.utf8 = counts[column_utf8][i];
    c.utf16 = counts[column_utf16][i];
    c.line_breaks = static_cast<int32_t>(counts[column_line_breaks][i]);
    c.misspellings = static_cast<int32_t>(counts[column_misspellings][i]);
    return c;
}

text_counts count_index_node::sum() const {
    text_counts c;
    for (uint32_t i = 0; i < size; ++i) c += slot(i);
    return c;
}

uint32_t count_index_node::slot_of(void const* child) const {
    uint32_t i = 0;
    while (children[i] != child) ++i;
    return i;
}

block_count_index::block_count_index(TokenBlock* only_block) : root(nullptr) { reset(only_block); }

block_count_index::~block_count_index() { free_nodes(root); }

void block_count_index::free_nodes(count_index_node* node) {
    if (!node) return;
    if (!node->leaf_level)
        for (uint32_t i = 0; i < node->size; ++i) free_nodes(node->node(i));
    delete node;
}

void block_count_index::reset(TokenBlock* only_block) {
    ++changes;
    free_nodes(root);
    root = new count_index_node;
    root->leaf_level = true;
    root->size = 1;
    root->children[0] = only_block;
    set_slot(root, 0, only_block->own);
    only_block->index_node = root;
    total = only_block->own;
    total_stale = false;
}

void block_count_index::adopt(count_index_node* node, uint32_t i) {
    if (node->leaf_level)
        node->block(i)->index_node = node;
    else
        node->node(i)->parent = node;
}

// The node's sum changed: its slot in each ancestor is stale. An ancestor
// that already had a stale slot is itself marked in its parent.
void block_count_index::mark_stale(count_index_node* node) {
    ++changes;
    total_stale = true;
    for (count_index_node* c = node; count_index_node* p = c->parent; c = p) {
        bool const was_stale = p->stale_slots != 0;
        p->stale_slots |= 1u << p->slot_of(c);
        if (was_stale) break;
    }
}

void block_count_index::insert_slot(count_index_node* node, uint32_t at, void* child, text_counts const& counts) {
    if (node->size == fanout) {
        // Split: appending at the end keeps the full node full, so that a
        // text built front to back leaves dense nodes.
        uint32_t const keep = at == fanout ? fanout : fanout / 2;
        auto* sibling = new count_index_node;
        sibling->leaf_level = node->leaf_level;
        for (uint32_t i = keep; i < fanout; ++i) {
            copy_slot(node, i, sibling, i - keep);
            adopt(sibling, i - keep);
        }
        sibling->size = fanout - keep;
        sibling->stale_slots = node->stale_slots >> keep;
        node->size = keep;
        node->stale_slots &= bits_below(keep);
        if (!node->parent) {
            root = new count_index_node;
            root->size = 1;
            root->children[0] = node;
            root->stale_slots = 1;
            node->parent = root;
        }
        count_index_node* const parent = node->parent;
        insert_slot(parent, parent->slot_of(node) + 1, sibling, sibling->sum());
        mark_stale(node);
        if (at >= keep)
            insert_slot(sibling, at - keep, child, counts);
        else
            insert_slot(node, at, child, counts);
        return;
    }
    for (uint32_t i = node->size; i > at; --i) copy_slot(node, i - 1, node, i);
    uint32_t const low = node->stale_slots & bits_below(at);
    node->stale_slots = low | ((node->stale_slots & ~low) << 1);
    node->children[at] = child;
    set_slot(node, at, counts);
    ++node->size;
    adopt(node, at);
    if (!node->leaf_level && node->node(at)->stale_slots) node->stale_slots |= 1u << at;
    mark_stale(node);
}

void block_count_index::erase_slot(count_index_node* node, uint32_t at) {
    for (uint32_t i = at + 1; i < node->size; ++i) copy_slot(node, i, node, i - 1);
    uint32_t const low = node->stale_slots & bits_below(at);
    node->stale_slots = low | ((node->stale_slots >> (at + 1)) << at);
    --node->size;
    if (node->size == 0 && node->parent) {
        count_index_node* const parent = node->parent;
        uint32_t const slot = parent->slot_of(node);
        delete node;
        erase_slot(parent, slot);
        return;
    }
    mark_stale(node);
    merge_if_small(node);
}

// Moves a small node's children into a neighbour with room and drops it.
void block_count_index::merge_if_small(count_index_node* node) {
    count_index_node* const parent = node->parent;
    if (!parent || node->size > small_node) return;
    uint32_t const slot = parent->slot_of(node);
    bool const into_next = slot + 1 < parent->size;
    if (!into_next && slot == 0) return;
    count_index_node* const neighbour = parent->node(into_next ? slot + 1 : slot - 1);
    if (neighbour->size + node->size > fanout) return;
    uint32_t const n = node->size;
    if (into_next) {
        for (uint32_t i = neighbour->size; i-- > 0;) copy_slot(neighbour, i, neighbour, i + n);
        for (uint32_t i = 0; i < n; ++i) copy_slot(node, i, neighbour, i);
        neighbour->stale_slots = (neighbour->stale_slots << n) | node->stale_slots;
        neighbour->size += n;
        for (uint32_t i = 0; i < n; ++i) adopt(neighbour, i);
    } else {
        uint32_t const base = neighbour->size;
        for (uint32_t i = 0; i < n; ++i) copy_slot(node, i, neighbour, base + i);
        neighbour->stale_slots |= node->stale_slots << base;
        neighbour->size += n;
        for (uint32_t i = 0; i < n; ++i) adopt(neighbour, base + i);
    }
    delete node;
    erase_slot(parent, slot);
    mark_stale(neighbour);
}

void block_count_index::insert_next_to(TokenBlock* block, TokenBlock* added, bool after) {
    count_index_node* const node = block->index_node;
    insert_slot(node, node->slot_of(block) + (after ? 1 : 0), added, added->own);
}

void block_count_index::erase(TokenBlock* block) {
    count_index_node* const node = block->index_node;
    erase_slot(node, node->slot_of(block));
    // A root with one child node gives way to it.
    while (!root->leaf_level && root->size == 1) {
        count_index_node* const child = root->node(0);
        delete root;
        root = child;
        child->parent = nullptr;
    }
}

// The change is added to the slots above up to the first stale one, which
// is summed again anyway, as is everything above it.
void block_count_index::counts_changed(TokenBlock* block) {
    ++changes;
    count_index_node* node = block->index_node;
    uint32_t slot = node->slot_of(block);
    text_counts delta = block->own;
    delta -= node->slot(slot);
    set_slot(node, slot, block->own);
    for (count_index_node* parent = node->parent; parent; node = parent, parent = parent->parent) {
        slot = parent->slot_of(node);
        if (parent->stale_slots & (1u << slot)) return;
        add_to_slot(parent, slot, delta);
    }
    if (!total_stale) total += delta;
}

namespace {

void refresh_node(count_index_node* node) {
    while (node->stale_slots) {
        uint32_t const i = static_cast<uint32_t>(__builtin_ctz(node->stale_slots));
        node->stale_slots &= node->stale_slots - 1;
        count_index_node* const child = node->node(i);
        refresh_node(child);
        set_slot(node, i, child->sum());
    }
}

}  // namespace

void block_count_index::refresh() {
    if (!total_stale) return;
    refresh_node(root);
    total = root->sum();
    total_stale = false;
}

namespace {

// Descends from `node` to the block holding unit `target` of a column,
// telling `pass` each slot passed on the way.
template <class Pass>
TokenBlock* descend_passing(count_index_node const* node, int64_t target, count_column column, Pass pass) {
    for (;;) {
        int64_t const* const counts = node->counts[column];
        uint32_t i = 0;
        while (i + 1 < node->size && target >= counts[i]) {
            target -= counts[i];
            pass(node, i);
            ++i;
        }
        if (node->leaf_level) return node->block(i);
        node = node->node(i);
    }
}

}  // namespace

block_count_index::place block_count_index::descend(int64_t target, count_column column) {
    refresh();
    text_counts before;
    TokenBlock* const block =
        descend_passing(root, target, column, [&](count_index_node const* node, uint32_t i) { before += node->slot(i); });
    return {block, before};
}

block_count_index::column_place block_count_index::find_block(int64_t target, count_column column) {
    refresh();
    int64_t characters = 0;
    int64_t units = 0;
    TokenBlock* const block = descend_passing(root, target, column, [&](count_index_node const* node, uint32_t i) {
        characters += node->counts[column_characters][i];
        units += node->counts[column][i];
    });
    return {block, characters, units};
}

int64_t block_count_index::characters_before(TokenBlock const* block) {
    refresh();
    int64_t offset = 0;
    void const* child = block;
    for (count_index_node const* node = block->index_node; node; child = node, node = node->parent) {
        uint32_t const slot = node->slot_of(child);
        for (uint32_t i = 0; i < slot; ++i) offset += node->counts[column_characters][i];
    }
    return offset;
}

namespace {

struct index_walk {
    std::vector<TokenBlock const*> blocks;
    int leaf_depth = -1;
    std::string problem;

    // The counts of the node's blocks, summed from their own counts.
    text_counts visit(count_index_node const* node, int depth) {
        if (!problem.empty()) return {};
        if (node->size == 0 || node->size > count_index_fanout) {
            problem = "count index node size out of range";
            return {};
        }
        if (node->stale_slots & ~bits_below(node->size)) {
            problem = "count index marks a slot past the node's end";
            return {};
        }
        text_counts sum;
        for (uint32_t i = 0; i < node->size && problem.empty(); ++i) {
            text_counts below;
            if (node->leaf_level) {
                if (leaf_depth == -1) leaf_depth = depth;
                if (leaf_depth != depth) problem = "count index leaves at different depths";
                TokenBlock const* block = node->block(i);
                if (block->index_node != node) problem = "a block's count index node is wrong";
                blocks.push_back(block);
                below = block->own;
            } else {
                count_index_node const* child = node->node(i);
                if (child->parent != node) problem = "a count index node's parent link is wrong";
                below = visit(child, depth + 1);
                bool const stale = node->stale_slots & (1u << i);
                if (child->stale_slots && !stale && problem.empty())
                    problem = "a count index node with stale slots is not marked in its parent";
                if (stale) {
                    sum += below;
                    continue;
                }
            }
            if (!(node->slot(i) == below) && problem.empty()) problem = "count index slot differs from its blocks";
            sum += below;
        }
        return sum;
    }
};

}  // namespace

std::string check_block_count_index(block_count_index const& index, TokenBlock const* first,
                                    unsigned long block_count) {
    count_index_node const* root = index.root_node();
    if (!root || root->parent) return "count index has no root, or the root has a parent";
    if (!root->leaf_level && root->size < 2) return "count index root has one child node";
    index_walk walk;
    text_counts const total = walk.visit(root, 0);
    if (!walk.problem.empty()) return walk.problem;
    if (walk.blocks.size() != block_count) return "count index holds a different number of blocks";
    TokenBlock const* b = first;
    for (TokenBlock const* block : walk.blocks) {
        if (block != b) return "count index order differs from the block chain";
        b = b->next;
    }
    if (!index.totals_stale() && !(index.cached_total() == total)) return "count index total differs from the blocks";
    return {};
}
