#include "core/value_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include "core/value.h"

namespace {

template <typename Entries>
bool strictly_ascending(Entries const& entries) {
    for (size_t i = 1; i < entries.size(); ++i) {
        if (!value_key_less()(entries[i - 1].first, entries[i].first)) return false;
    }
    return true;
}

// An entry to sort with eight bytes of its key as a big-endian number,
// zero-padded: those after the bytes that all keys of the object share.
// Zero padding keeps the order: where two prefixes differ, so do the keys,
// the same way; most comparisons end there, without reaching into the
// entries.
struct sort_item {
    uint64_t prefix;
    value_map::value_type* entry;
};

uint64_t key_prefix(std::string const& key, size_t shared) {
    uint64_t word = 0;
    if (key.size() >= shared + 8) {
        std::memcpy(&word, key.data() + shared, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        return word;
    }
    for (size_t i = shared; i < key.size(); ++i)
        word |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * (i - shared));
    return word;
}

// The length of the prefix all keys share. Only large objects look for it,
// where keys often are numbered names ("package_1", "package_2").
template <typename Entries>
size_t shared_key_prefix(Entries const& entries) {
    std::string const& first = entries.front().first;
    size_t shared = first.size();
    for (value_map::value_type const& entry : entries) {
        std::string const& key = entry.first;
        if (key.size() < shared) shared = key.size();
        size_t i = 0;
        while (i < shared && key[i] == first[i]) ++i;
        shared = i;
        if (shared == 0) break;
    }
    return shared;
}

bool item_less(sort_item const& a, sort_item const& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return value_key_less()(a.entry->first, b.entry->first);
}

// Objects are small; an insertion sort is stable and needs no buffer.
constexpr size_t insertion_sort_limit = 32;

void stable_sort_by_key(sort_item* begin, sort_item* end) {
    if (end - begin > static_cast<long>(insertion_sort_limit)) {
        std::stable_sort(begin, end, item_less);
        return;
    }
    for (sort_item* i = begin + 1; i < end; ++i) {
        sort_item const moving = *i;
        sort_item* j = i;
        for (; j != begin && item_less(moving, j[-1]); --j) *j = j[-1];
        *j = moving;
    }
}

// Adds the entry to `out`, leaving its value null: the entries a reader
// gathers are destroyed again when it reuses their buffer, and a null value
// costs nothing to destroy.
void take_entry(value_map::value_type& entry, value_map::storage* out) {
    out->emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(entry.first)),
                      std::forward_as_tuple(value::taken{&entry.second}));
}

// Moves the entries of `source` into `out` in key order, one of each
// repeated key kept by `rule`; `source` keeps its moved-from entries.
template <typename Entries>
void move_sorted(Entries& source, value_map::repeated_key rule, value_map::storage* out) {
    out->clear();
    out->reserve(source.size());
    if (strictly_ascending(source)) {
        for (value_map::value_type& entry : source) take_entry(entry, out);
        return;
    }
    // The entries stay where they are; a list of pointers is sorted, so each
    // entry moves once, into its place.
    constexpr size_t small_count = 64;
    sort_item small_order[small_count];
    std::vector<sort_item> large_order;
    sort_item* order = small_order;
    if (source.size() > small_count) {
        large_order.resize(source.size());
        order = large_order.data();
    }
    size_t const shared = source.size() > insertion_sort_limit ? shared_key_prefix(source) : 0;
    for (size_t i = 0; i < source.size(); ++i) order[i] = {key_prefix(source[i].first, shared), &source[i]};
    sort_item* const order_end = order + source.size();
    stable_sort_by_key(order, order_end);
    // Equal keys now sit together in input order; one of each run stays.
    // Entries already taken have lost their keys, so the first of a run is
    // recognised by the last entry kept.
    for (sort_item* i = order; i != order_end; ++i) {
        bool repeated = rule == value_map::repeated_key::last_wins
                            ? i + 1 != order_end && i->prefix == i[1].prefix && i->entry->first == i[1].entry->first
                            : !out->empty() && out->back().first == i->entry->first;
        if (!repeated) take_entry(*i->entry, out);
    }
}

}  // namespace

value_map::iterator value_map::begin() { return entries_.begin(); }
value_map::iterator value_map::end() { return entries_.end(); }
value_map::const_iterator value_map::begin() const { return entries_.begin(); }
value_map::const_iterator value_map::end() const { return entries_.end(); }
value_map::size_type value_map::size() const { return entries_.size(); }
bool value_map::empty() const { return entries_.empty(); }
void value_map::clear() { entries_.clear(); }

value_map::value_map(std::initializer_list<value_type> entries) {
    assign_unsorted(storage(entries), repeated_key::last_wins);
}

void value_map::assign_unsorted(storage&& entries, repeated_key rule) {
    if (strictly_ascending(entries)) {
        entries_ = std::move(entries);
    } else {
        move_sorted(entries, rule, &entries_);
    }
}

void value_map::move_from_unsorted(gathered& source, repeated_key rule) { move_sorted(source, rule, &entries_); }

value_map::iterator value_map::lower_bound(substring key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](value_type const& entry, substring k) { return value_key_less()(entry.first, k); });
}

value_map::const_iterator value_map::lower_bound(substring key) const {
    return const_cast<value_map*>(this)->lower_bound(key);
}

value_map::iterator value_map::find(substring key) {
    iterator it = lower_bound(key);
    return it != entries_.end() && substring(it->first) == key ? it : entries_.end();
}

value_map::const_iterator value_map::find(substring key) const { return const_cast<value_map*>(this)->find(key); }

value_map::size_type value_map::count(substring key) const { return find(key) == end() ? 0 : 1; }

value& value_map::at(substring key) {
    iterator it = find(key);
    if (it == entries_.end()) throw std::out_of_range("value_map::at");
    return it->second;
}

value const& value_map::at(substring key) const { return const_cast<value_map*>(this)->at(key); }

value_map::iterator value_map::insert_at(iterator position, substring key, value&& v) {
    return entries_.emplace(position, std::piecewise_construct, std::forward_as_tuple(key.begin, key.length()),
                            std::forward_as_tuple(std::move(v)));
}

value& value_map::operator[](substring key) { return try_emplace(key).first->second; }

std::pair<value_map::iterator, bool> value_map::try_emplace(substring key) { return try_emplace(key, value()); }

std::pair<value_map::iterator, bool> value_map::try_emplace(substring key, value const& v) {
    iterator it = lower_bound(key);
    if (it != entries_.end() && substring(it->first) == key) return {it, false};
    return {insert_at(it, key, value(v)), true};
}

std::pair<value_map::iterator, bool> value_map::try_emplace(substring key, value&& v) {
    iterator it = lower_bound(key);
    if (it != entries_.end() && substring(it->first) == key) return {it, false};
    return {insert_at(it, key, std::move(v)), true};
}

std::pair<value_map::iterator, bool> value_map::emplace(substring key, value const& v) { return try_emplace(key, v); }

std::pair<value_map::iterator, bool> value_map::emplace(substring key, value&& v) {
    return try_emplace(key, std::move(v));
}

std::pair<value_map::iterator, bool> value_map::insert(value_type const& entry) {
    return try_emplace(entry.first, entry.second);
}

std::pair<value_map::iterator, bool> value_map::insert(value_type&& entry) {
    iterator it = lower_bound(entry.first);
    if (it != entries_.end() && it->first == entry.first) return {it, false};
    return {entries_.insert(it, std::move(entry)), true};
}

value_map::iterator value_map::erase(const_iterator position) { return entries_.erase(position); }

value_map::size_type value_map::erase(substring key) {
    iterator it = find(key);
    if (it == entries_.end()) return 0;
    entries_.erase(it);
    return 1;
}

bool operator==(value_map const& a, value_map const& b) { return a.entries_ == b.entries_; }

bool operator!=(value_map const& a, value_map const& b) { return !(a == b); }

int compare_value_maps(value_map const& a, value_map const& b) {
    auto x = a.begin(), y = b.begin();
    for (; x != a.end() && y != b.end(); ++x, ++y) {
        if (x->first != y->first) return value_key_less()(x->first, y->first) ? -1 : 1;
        if (int c = compare_values(x->second, y->second)) return c;
    }
    if (x == a.end()) return y == b.end() ? 0 : -1;
    return 1;
}

bool operator<(value_map const& a, value_map const& b) { return compare_value_maps(a, b) < 0; }
