#pragma once
// filter_entry_list: the entries of a filter list in their order, made of
// runs of entries the list owns and runs of an immutable array it shares
// with other lists and keeps alive. Sharing spares copying millions of
// prepared entries each time a list opens over such an array.

#include <cstddef>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "core/ref_counted.h"

class filter_entry_list {
public:
    filter_entry_list() = default;
    // Every entry owned, in this order.
    filter_entry_list(std::vector<filter_entry> owned);
    // No entry yet; runs of `shared`'s first `count` entries may be
    // appended, kept valid by the reference on `keeper`.
    filter_entry_list(SP<ref_counted> keeper, filter_entry const* shared, std::size_t count);

    // Appends the shared entries [first, first + count) (clipped to the
    // shared array), or one entry of the list's own.
    void append_shared(std::size_t first, std::size_t count);
    void append_owned(filter_entry const& entry);

    int size() const { return size_; }
    filter_entry const& operator[](int index) const {
        run const& r = runs_.size() == 1 ? runs_.front() : run_of(index);
        std::size_t const at = r.first + static_cast<std::size_t>(index - r.start);
        return r.shared ? shared_[at] : owned_[at];
    }

    // Where an entry is: its index in the shared array or in the list's own.
    struct origin {
        bool shared;
        std::size_t index;
    };
    origin origin_of(int index) const {
        run const& r = runs_.size() == 1 ? runs_.front() : run_of(index);
        return {r.shared, r.first + static_cast<std::size_t>(index - r.start)};
    }

private:
    friend std::string check_filter_entry_list(filter_entry_list const& list);

    // Entries [start, the next run's start) are `first` on of either array.
    struct run {
        int start;
        bool shared;
        std::size_t first;
    };
    run const& run_of(int index) const;
    // How many entries the run holds.
    std::size_t length(std::size_t run_index) const;

    SP<ref_counted> keeper_;
    filter_entry const* shared_ = nullptr;
    std::size_t shared_count_ = 0;
    std::vector<filter_entry> owned_;
    std::vector<run> runs_;
    int size_ = 0;
};

// The first broken invariant, empty when there is none: the runs start at
// 0, each after the last and none empty, every run within its array, the
// owned entries all used once in order, and the sizes agree.
std::string check_filter_entry_list(filter_entry_list const& list);
