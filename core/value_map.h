#pragma once
// value_map: the members of an object value, a vector of (key, value) pairs
// kept sorted by byte-wise key order, each key at most once. One block per
// object instead of a node per member makes building, copying and freeing
// objects cheap; lookups are binary searches by substring and build no
// string. Inserting or erasing moves the members after the spot, so it
// invalidates iterators and references, unlike a node-based map. The
// blocks come from a reader's chunks while one parses (member_blocks.h).

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/member_blocks.h"
#include "core/substring.h"

class value;

// Byte-wise key order. Keys are short and often share a long prefix (a
// sorted object's neighbours, "package_1" and "package_2"): eight bytes are
// compared at a time inline, as big-endian words, rather than through a call.
struct value_key_less {
    bool operator()(substring a, substring b) const {
        unsigned long const n = a.length() < b.length() ? a.length() : b.length();
        unsigned long i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a.begin + i, 8);
            std::memcpy(&y, b.begin + i, 8);
            if (x != y) return to_big_endian(x) < to_big_endian(y);
        }
        for (; i < n; ++i) {
            if (a.begin[i] != b.begin[i])
                return static_cast<unsigned char>(a.begin[i]) < static_cast<unsigned char>(b.begin[i]);
        }
        return a.length() < b.length();
    }

private:
    static uint64_t to_big_endian(uint64_t x) {
        if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(x);
        return x;
    }
};

class value_map {
public:
    using value_type = std::pair<std::string, value>;
    using storage = std::vector<value_type, member_block_allocator<value_type>>;
    // A plain vector that a reader gathers an object's members in.
    using gathered = std::vector<value_type>;
    using iterator = storage::iterator;
    using const_iterator = storage::const_iterator;
    using size_type = storage::size_type;

    value_map() = default;
    // Entries in any order; a repeated key keeps its last value.
    value_map(std::initializer_list<value_type> entries);

    // Out of line, like every member that touches the entries: value is
    // incomplete here.
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    size_type size() const;
    bool empty() const;
    void clear();

    // The first entry whose key is not less than `key`.
    iterator lower_bound(substring key);
    const_iterator lower_bound(substring key) const;
    iterator find(substring key);
    const_iterator find(substring key) const;
    size_type count(substring key) const;
    // Throws std::out_of_range when the key is absent.
    value& at(substring key);
    value const& at(substring key) const;

    // The member under `key`, added as null when absent.
    value& operator[](substring key);
    // Adds the entry unless the key is present; the bool says whether it was added.
    std::pair<iterator, bool> try_emplace(substring key);
    std::pair<iterator, bool> try_emplace(substring key, value const& v);
    std::pair<iterator, bool> try_emplace(substring key, value&& v);
    std::pair<iterator, bool> emplace(substring key, value const& v);
    std::pair<iterator, bool> emplace(substring key, value&& v);
    std::pair<iterator, bool> insert(value_type const& entry);
    std::pair<iterator, bool> insert(value_type&& entry);

    // The entry after the erased one.
    iterator erase(const_iterator position);
    // The count of entries erased, 0 or 1.
    size_type erase(substring key);

    // Which value a key given more than once keeps.
    enum class repeated_key { first_wins, last_wins };
    // Replaces the entries by `entries`, given in any order.
    void assign_unsorted(storage&& entries, repeated_key rule);
    // The same, moving the entries out of `source` into a block of their
    // own size; `source` keeps its moved-from entries and its capacity, so
    // that a reader can reuse it.
    void move_from_unsorted(gathered& source, repeated_key rule);

    friend bool operator==(value_map const& a, value_map const& b);
    friend bool operator!=(value_map const& a, value_map const& b);
    // Lexicographic over the entries in key order, key first, then value.
    friend bool operator<(value_map const& a, value_map const& b);

private:
    iterator insert_at(iterator position, substring key, value&& v);

    storage entries_;
};

// The order of operator< as a three-way result: negative, 0 or positive.
int compare_value_maps(value_map const& a, value_map const& b);
