#pragma once
// The selected tab indices of a group, ascending and without repeats, with
// a listener told of single additions and removals.

#include <cstdint>
#include <vector>

#include "app/window/sheets/sheet_list.h"

class sheet_list::sheet_selection {
public:
    class handler {
    public:
        virtual void index_selected(uint32_t) = 0;
        virtual void index_unselected(uint32_t) = 0;

    protected:
        ~handler() = default;
    };

    void set_handler(handler* h) { handler_ = h; }
    handler* listener() const { return handler_; }

    void add(uint32_t index);
    bool remove(uint32_t index);
    // True when the index is selected afterwards.
    bool toggle(uint32_t index);
    void clear();
    void set(std::vector<uint32_t> const& list);
    bool contains(uint32_t index) const;
    // Silent index moves for inserted and removed tabs.
    void shift_up(uint32_t from, uint32_t by);
    bool remove_range(uint32_t from, uint32_t count);

    std::vector<uint32_t> const& indices() const { return indices_; }
    size_t size() const { return indices_.size(); }
    bool empty() const { return indices_.empty(); }

private:
    handler* handler_ = nullptr;
    std::vector<uint32_t> indices_;
};
