#pragma once
// sparse_node_set: index nodes with a value each, for the walks of a
// selector set: constant-time membership, adding and clearing, and clearing
// keeps the memory. A node added again keeps its first value.

#include <cstdint>
#include <utility>
#include <vector>

class sparse_node_set {
public:
    // Room for nodes below `nodes`; the members go.
    void resize(std::size_t nodes) {
        items.clear();
        items.reserve(nodes);
        positions.assign(nodes, 0);
    }

    bool contains(uint32_t node) const {
        uint32_t const p = positions[node];
        return p < items.size() && items[p].first == node;
    }
    void add(uint32_t node, uint64_t value) {
        if (contains(node)) return;
        positions[node] = static_cast<uint32_t>(items.size());
        items.push_back({node, value});
    }
    void clear() { items.clear(); }
    bool empty() const { return items.empty(); }
    std::vector<std::pair<uint32_t, uint64_t>> const& members() const { return items; }

private:
    std::vector<std::pair<uint32_t, uint64_t>> items;
    std::vector<uint32_t> positions;
};
