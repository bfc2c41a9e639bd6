#pragma once
// phantom_list: a storage's phantom entries sorted by phantom_before, with
// the lookups by position, id and key, and the moves of their regions for
// edits. The phantom runs in the block tree follow this order; keeping them
// there is the storage's work.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/storage/phantom_entry.h"

class phantom_list {
public:
    std::vector<PhantomEntry> const& entries() const { return phantoms; }
    bool empty() const { return phantoms.empty(); }
    std::size_t size() const { return phantoms.size(); }
    PhantomEntry const& operator[](std::size_t index) const { return phantoms[index]; }

    // Puts the entry after those not ordered after it; gives its index.
    std::size_t insert(PhantomEntry entry);
    // Indices [first, last) of the phantoms starting in [from, to].
    std::pair<std::size_t, std::size_t> starting_in(int64_t from, int64_t to) const;
    // The region of the first phantom with the id (or key); (-1, -1) when
    // there is none.
    SelectionRegion region_of_id(uint64_t id) const;
    SelectionRegion region_of_key(uint64_t key) const;

    // Takes out the entries passing the test; gives them in vector order.
    template <class Test>
    std::vector<PhantomEntry> remove_if(Test test) {
        std::vector<PhantomEntry> removed;
        std::vector<PhantomEntry> kept;
        for (PhantomEntry& e : phantoms) (test(e) ? removed : kept).push_back(std::move(e));
        phantoms = std::move(kept);
        return removed;
    }
    // Moves the regions for the replacement of `edit` by `new_length`
    // characters; those that an edit empties go to `removed`. True when
    // entries changed places in the vector.
    bool shift(SelectionRegion const& edit, int64_t new_length, std::vector<PhantomEntry>* removed);

    // All entries out, the list left empty; and back in, in vector order.
    std::vector<PhantomEntry> take() { return std::exchange(phantoms, {}); }
    void adopt(std::vector<PhantomEntry> kept) { phantoms = std::move(kept); }
    void clear() { phantoms.clear(); }

private:
    // Destroyed before the blocks that point to their runs, being declared
    // after the tree in the storage.
    std::vector<PhantomEntry> phantoms;
};

// Every entry has a phantom run of its own without characters, a region
// ordered within [0, text_size] that is not empty if it was not when added,
// and the vector is in phantom_before order; empty when all hold.
std::string check_phantom_list(phantom_list const& list, int64_t text_size);
