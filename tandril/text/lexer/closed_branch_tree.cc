/*
 * Keeps closed branches in a height-balanced search tree whose nodes also carry the greatest end
 * below them, so a lookup by position can skip whole subtrees. Inserting and erasing recurse down
 * by key and repair heights, ends and balance on the way back up. The bulk removals first gather
 * copies of the matching values, then erase them one at a time. The count is kept beside the root
 * by the public methods, and the checker compares it with the nodes it visits.
 */
#include "tandril/text/lexer/closed_branch_tree.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

struct closed_branch_tree::node {
    closed_branch value;
    std::unique_ptr<node> left;
    std::unique_ptr<node> right;
    int height = 1;
    int64_t max_end = 0;  // of the subtree
};

namespace {

using node = closed_branch_tree::node;
using link = std::unique_ptr<node>;

// Nodes are ordered by position; the id and end tell apart nodes that
// share one.
auto key(closed_branch const& b) { return std::make_tuple(b.point.pt, b.point.id, b.end_pt); }

int height(link const& n) { return n ? n->height : 0; }

// Reads only what the children have stored, so they must be up to date first; this is why changes
// are repaired from the bottom up.
void update(node* n) {
    n->height = 1 + std::max(height(n->left), height(n->right));
    n->max_end = n->value.end_pt;
    if (n->left) n->max_end = std::max(n->max_end, n->left->max_end);
    if (n->right) n->max_end = std::max(n->max_end, n->right->max_end);
}

void rotate_right(link& n) {
    link l = std::move(n->left);
    n->left = std::move(l->right);
    // The old root is now a child of the new one, so it is updated first; the other order would
    // compute the new root from stale values.
    update(n.get());
    l->right = std::move(n);
    n = std::move(l);
    update(n.get());
}

void rotate_left(link& n) {
    link r = std::move(n->right);
    n->right = std::move(r->left);
    update(n.get());
    r->left = std::move(n);
    n = std::move(r);
    update(n.get());
}

void rebalance(link& n) {
    update(n.get());
    int const balance = height(n->left) - height(n->right);
    if (balance > 1) {
        // When the left child leans right, a single rotation would only move the unevenness to the
        // other side, so the child is rotated first. Inserting positions 30, 10, 20 gives 30 a
        // balance of 2 with 20 under 10 on the right; the two rotations leave 20 on top of 10 and
        // 30.
        if (height(n->left->left) < height(n->left->right)) rotate_left(n->left);
        rotate_right(n);
    } else if (balance < -1) {
        if (height(n->right->right) < height(n->right->left)) rotate_right(n->right);
        rotate_left(n);
    }
}

void insert_at(link& n, closed_branch const& value) {
    if (!n) {
        n = std::make_unique<node>();
        n->value = value;
        update(n.get());
        return;
    }
    // An equal key goes to the right, so duplicates are kept as separate nodes.
    insert_at(key(value) < key(n->value) ? n->left : n->right, value);
    rebalance(n);
}

// Unlinks the leftmost node of a non-empty subtree.
link take_leftmost(link& n) {
    if (!n->left) {
        link taken = std::move(n);
        n = std::move(taken->right);
        return taken;
    }
    link taken = take_leftmost(n->left);
    rebalance(n);
    return taken;
}

bool erase_at(link& n, closed_branch const& value) {
    if (!n) return false;
    bool erased;
    if (key(value) < key(n->value)) {
        erased = erase_at(n->left, value);
    } else if (key(n->value) < key(value)) {
        erased = erase_at(n->right, value);
    } else {
        // The left subtree, possibly null, takes the node's place. It is balanced already, and
        // rebalance needs a node, hence the early return; the ancestors are still rebalanced as
        // the recursion unwinds.
        if (!n->right) {
            n = std::move(n->left);
            return true;
        }
        // The successor is detached before the subtrees are handed over: if it is the right child
        // itself, n->right by then holds what was below it.
        link successor = take_leftmost(n->right);
        successor->left = std::move(n->left);
        successor->right = std::move(n->right);
        n = std::move(successor);
        erased = true;
    }
    rebalance(n);
    return erased;
}

void collect(link const& n, std::vector<closed_branch>* out) {
    if (!n) return;
    collect(n->left, out);
    out->push_back(n->value);
    collect(n->right, out);
}

// The nodes whose [pt, end_pt) holds the position; subtrees that end at or
// before it, and right subtrees that start after it, are skipped.
void collect_holding(link const& n, int64_t position, std::vector<closed_branch>* out) {
    if (!n || n->max_end <= position) return;
    collect_holding(n->left, position, out);
    if (n->value.point.pt > position) return;
    // The end is exclusive: a branch from 10 to 20 holds 10 and 19 but not 20, and one that ends
    // where it starts holds nothing.
    if (position < n->value.end_pt) out->push_back(n->value);
    collect_holding(n->right, position, out);
}

void collect_from(link const& n, int64_t pt, std::vector<closed_branch>* out) {
    if (!n) return;
    // A node before pt has only nodes at or before its own position on its left, so that side is
    // searched only when the node itself qualifies.
    if (n->value.point.pt >= pt) {
        collect_from(n->left, pt, out);
        out->push_back(n->value);
    }
    collect_from(n->right, pt, out);
}

std::optional<closed_branch> find(link const& n, int64_t pt, int32_t id) {
    if (!n) return std::nullopt;
    if (pt < n->value.point.pt) return find(n->left, pt, id);
    if (pt > n->value.point.pt) return find(n->right, pt, id);
    if (n->value.point.id == id) return n->value;
    // Nodes sharing a position can lie on both sides of this one, so both are searched. If several
    // share the id too, the first one met going down from the root is returned.
    if (auto found = find(n->left, pt, id)) return found;
    return find(n->right, pt, id);
}

// Checks a subtree whose keys lie in (low, high) where given; returns the
// first violation and counts its nodes.
std::string check_at(link const& n, closed_branch const* low, closed_branch const* high, std::size_t* nodes) {
    if (!n) return {};
    ++*nodes;
    closed_branch const& v = n->value;
    std::string const where = "node at " + std::to_string(v.point.pt);
    // Equal keys pass both bounds, since a rotation can bring a duplicate to the left of its
    // equal.
    if (low && key(v) < key(*low)) return where + " is before its left ancestor";
    if (high && key(*high) < key(v)) return where + " is after its right ancestor";
    if (std::string found = check_at(n->left, low, &v, nodes); !found.empty()) return found;
    if (std::string found = check_at(n->right, &v, high, nodes); !found.empty()) return found;
    if (n->height != 1 + std::max(height(n->left), height(n->right))) return where + " has a wrong height";
    if (std::abs(height(n->left) - height(n->right)) > 1) return where + " is out of balance";
    int64_t max_end = v.end_pt;
    if (n->left) max_end = std::max(max_end, n->left->max_end);
    if (n->right) max_end = std::max(max_end, n->right->max_end);
    if (n->max_end != max_end) return where + " has a wrong subtree end";
    return {};
}

}  // namespace

// These are defaulted here, where node is complete, because destroying a unique_ptr to it needs
// the full type.
closed_branch_tree::closed_branch_tree() = default;
closed_branch_tree::~closed_branch_tree() = default;
closed_branch_tree::closed_branch_tree(closed_branch_tree&&) noexcept = default;
closed_branch_tree& closed_branch_tree::operator=(closed_branch_tree&&) noexcept = default;

void closed_branch_tree::clear() {
    root.reset();
    count = 0;
}

void closed_branch_tree::insert(closed_branch const& branch) {
    insert_at(root, branch);
    ++count;
}

std::optional<closed_branch> closed_branch_tree::take(int64_t pt, int32_t id) {
    std::optional<closed_branch> found = find(root, pt, id);
    if (found && erase_at(root, *found)) --count;
    return found;
}

std::vector<closed_branch> closed_branch_tree::take_holding(int64_t position) {
    std::vector<closed_branch> found;
    // The values are copied out before the first erase, which frees nodes and rotates others and
    // so would upset a walk in progress. They come back in key order.
    collect_holding(root, position, &found);
    for (closed_branch const& b : found)
        if (erase_at(root, b)) --count;
    return found;
}

void closed_branch_tree::erase_from(int64_t pt) {
    std::vector<closed_branch> found;
    collect_from(root, pt, &found);
    for (closed_branch const& b : found)
        if (erase_at(root, b)) --count;
}

std::vector<closed_branch> closed_branch_tree::in_order() const {
    std::vector<closed_branch> out;
    out.reserve(count);
    collect(root, &out);
    return out;
}

std::string check_closed_branch_tree(closed_branch_tree const& tree) {
    std::size_t nodes = 0;
    if (std::string found = check_at(tree.root, nullptr, nullptr, &nodes); !found.empty()) return found;
    if (nodes != tree.count) return "the tree holds " + std::to_string(nodes) + " nodes, not " + std::to_string(tree.count);
    return {};
}
