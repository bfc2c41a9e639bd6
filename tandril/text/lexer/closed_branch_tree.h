#pragma once
// closed_branch_tree: the branch points whose level has been popped, each
// with the text [pt, end_pt) it covered. A balanced binary tree ordered by
// position; every node keeps the largest end_pt of its subtree, so that the
// nodes covering a position are found without visiting the others.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A branch point: where a branch match chose one of its alternatives.
struct branch_point_record {
    int64_t pt;
    int32_t id;
    uint8_t index;       // alternative in use, from 0
    uint8_t last_index;  // number of alternatives - 1
};

struct closed_branch {
    branch_point_record point;
    int64_t end_pt;  // where the branch's level was popped
    // The rejected text reaching the branch point when it closed, -1 none.
    int64_t inferior_begin = -1;
    int64_t inferior_end = -1;
};

class closed_branch_tree {
public:
    closed_branch_tree();
    ~closed_branch_tree();
    closed_branch_tree(closed_branch_tree&&) noexcept;
    closed_branch_tree& operator=(closed_branch_tree&&) noexcept;

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    void clear();

    void insert(closed_branch const& branch);
    // Removes the node of the branch point at pt with the id.
    std::optional<closed_branch> take(int64_t pt, int32_t id);
    // Removes the nodes whose [pt, end_pt) holds the position, by position.
    std::vector<closed_branch> take_holding(int64_t position);
    // Removes the nodes at or after the position.
    void erase_from(int64_t pt);
    // Every node, by position.
    std::vector<closed_branch> in_order() const;

    struct node;

private:
    friend std::string check_closed_branch_tree(closed_branch_tree const& tree);
    std::unique_ptr<node> root;
    std::size_t count = 0;
};

// The first broken invariant (order, balance, subtree maxima, count), or
// an empty text.
std::string check_closed_branch_tree(closed_branch_tree const& tree);
