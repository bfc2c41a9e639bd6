#pragma once
// block_count_index: the blocks' counts in a tree of small nodes of their
// own, so that a descent by a count reads a few dense nodes, of which the
// upper levels stay in cache, and then one block. Its leaves are the blocks
// in text order; every node holds up to count_index_fanout children and
// each child's counts, one array per kind of count.
//
// A leaf-level slot is written whenever its block's counts change; higher
// slots are refreshed lazily: a change marks the slots on the path to the
// root stale, and the next reading sums only the stale ones again.

#include <cstdint>
#include <string>

#include "tandril/text/token/storage/text_counts.h"

struct TokenBlock;

// Measured at 8, 16 and 32 on the keystroke benchmark: alike within noise.
inline constexpr unsigned count_index_fanout = 16;

// The counts in the order of text_counts' members.
enum count_column : unsigned {
    column_characters,
    column_utf8,
    column_utf16,
    column_line_breaks,
    column_misspellings,
    column_count
};

struct count_index_node {
    count_index_node* parent = nullptr;
    uint32_t size = 0;
    // Children are blocks rather than nodes.
    bool leaf_level = false;
    // Bit i: slot i no longer holds child i's counts.
    uint32_t stale_slots = 0;
    static_assert(count_index_fanout < 32);
    void* children[count_index_fanout] = {};
    int64_t counts[column_count][count_index_fanout] = {};

    TokenBlock* block(uint32_t i) const { return static_cast<TokenBlock*>(children[i]); }
    count_index_node* node(uint32_t i) const { return static_cast<count_index_node*>(children[i]); }
    text_counts slot(uint32_t i) const;
    text_counts sum() const;
    uint32_t slot_of(void const* child) const;
};

class block_count_index {
public:
    // A block and the counts of every block before it.
    struct place {
        TokenBlock* block;
        text_counts before;
    };

    explicit block_count_index(TokenBlock* only_block);
    ~block_count_index();
    block_count_index(block_count_index const&) = delete;
    block_count_index& operator=(block_count_index const&) = delete;

    // Back to one leaf: the only block.
    void reset(TokenBlock* only_block);
    // A new block right after (or before) `block` in text order.
    void insert_next_to(TokenBlock* block, TokenBlock* added, bool after);
    void erase(TokenBlock* block);
    // The block's own counts changed.
    void counts_changed(TokenBlock* block);

    text_counts const& totals() {
        if (total_stale) refresh();
        return total;
    }
    // A block, the characters before it and the column's units before it.
    struct column_place {
        TokenBlock* block;
        int64_t characters_before;
        int64_t units_before;
    };

    // The block holding unit `target` (0 <= target < the column's total)
    // of a column.
    place descend(int64_t target, count_column column);
    // The same, reading only the column and the characters of each node on
    // the way: a lookup far from the last one misses the cache on every
    // node line it reads, and the other columns are as many lines again.
    column_place find_block(int64_t target, count_column column);
    // Characters before the block.
    int64_t characters_before(TokenBlock const* block);

    // Changes with every change of the blocks or their counts.
    uint64_t version() const { return changes; }

    count_index_node const* root_node() const { return root; }
    // The whole text's counts as last summed, and whether they are stale.
    text_counts const& cached_total() const { return total; }
    bool totals_stale() const { return total_stale; }

private:
    void refresh();
    void insert_slot(count_index_node* node, uint32_t at, void* child, text_counts const& counts);
    void erase_slot(count_index_node* node, uint32_t at);
    void mark_stale(count_index_node* node);
    void adopt(count_index_node* node, uint32_t i);
    void merge_if_small(count_index_node* node);
    void free_nodes(count_index_node* node);

    count_index_node* root;
    uint64_t changes = 0;
    text_counts total;
    bool total_stale = false;
};

// The first problem of the index against the blocks' own counts and the
// block chain from `first`, or empty.
std::string check_block_count_index(block_count_index const& index, TokenBlock const* first,
                                    unsigned long block_count);
