#pragma once
// LayoutTracker: where the views register their layouts of a text. Each
// registered layout is a LayoutItem; its index in `items` is the layout index,
// and the caller keeps a handle to an index cell that stays right when
// earlier layouts go away.

#include <cstdint>
#include <list>
#include <vector>

#include "tandril/text/token/storage/layout_item.h"

class LayoutTracker;

struct layout_handle {
    LayoutTracker* tracker = nullptr;
    // The layout's current index; null for no layout.
    uint32_t const* index = nullptr;
};

// The part of a layout walk's state that passes from one block to the next.
struct layout_state {
    double x = 0;
    double line_x = 0;
    double indent = 0;
    double line_height = 0;
    uint8_t indent_done = 0;
    int16_t indent_level = 0;
    int16_t level_histogram[32] = {};
};

// One block's record for one layout.
struct BlockLayoutRecord {
    layout_state entry;
    layout_state exit;
    double rows_height = 0;
    double subtree_rows_height = 0;
    double open_row_height = 0;
    double subtree_open_row_height = 0;
    double widest_row = 0;
    double subtree_widest_row = 0;
    // Set while the block waits to be measured: the heights above are then
    // an estimate and the entry state is the exact one only at the first
    // such block.
    uint8_t estimated = 0;
};

class LayoutTracker {
public:
    LayoutTracker() = default;
    LayoutTracker(LayoutTracker const&) = delete;
    LayoutTracker& operator=(LayoutTracker const&) = delete;
    virtual ~LayoutTracker() = default;

    virtual layout_handle insert_item(LayoutItem const& item) = 0;
    virtual void erase_item(uint32_t index) = 0;

    unsigned long layout_count() const { return items.size(); }
    std::vector<LayoutItem> const& layout_items() const { return items; }

protected:
    // Adds the item and its index cell; returns the cell.
    uint32_t* add_item(LayoutItem const& item);
    // Removes item `index` and its cell; later cells count one less.
    void remove_item(uint32_t index);

    std::vector<LayoutItem> items;
    std::list<uint32_t> handles;
};
