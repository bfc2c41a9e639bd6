#pragma once
// undo_stack: undo groups, bottom first, with the count of those that change
// text kept up to date so that "can undo" needs no scan. Owns its groups.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct undo_group;

// Lets owners of a group keep it without seeing its definition.
struct undo_group_deleter {
    void operator()(undo_group* group) const;
};
using undo_group_ptr = std::unique_ptr<undo_group, undo_group_deleter>;

class undo_stack {
public:
    bool empty() const { return groups.empty(); }
    size_t size() const { return groups.size(); }
    int32_t text_changing_count() const { return text_changing; }

    undo_group* top() const { return groups.empty() ? nullptr : groups.back().get(); }
    // Bottom is 0.
    undo_group* at(size_t i) const { return groups[i].get(); }
    // The newest group that changes text, or null.
    undo_group* newest_text_changing() const;

    void push(undo_group_ptr group);
    undo_group_ptr pop();
    // For merging a group into the one below it, anywhere in the stack.
    undo_group_ptr remove_at(size_t i);
    void insert_at(size_t i, undo_group_ptr group);
    // Takes all of `other`'s groups, in order, on top of this stack's.
    void take_all(undo_stack& other);
    void clear();

private:
    std::vector<undo_group_ptr> groups;
    int32_t text_changing = 0;
};
