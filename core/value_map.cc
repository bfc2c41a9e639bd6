#include "core/value_map.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include "core/value.h"

namespace {

bool key_less(value_map::value_type const& a, value_map::value_type const& b) {
    return value_key_less()(a.first, b.first);
}

// Objects are small; an insertion sort is stable, needs no buffer and costs
// one pass on keys that already come in order.
constexpr size_t insertion_sort_limit = 32;

void stable_sort_by_key(value_map::storage& entries) {
    if (entries.size() > insertion_sort_limit) {
        std::stable_sort(entries.begin(), entries.end(), key_less);
        return;
    }
    if (entries.size() < 2) return;
    for (auto i = std::next(entries.begin()); i != entries.end(); ++i) {
        if (!key_less(*i, *std::prev(i))) continue;
        value_map::value_type moving = std::move(*i);
        auto j = i;
        do {
            *j = std::move(*std::prev(j));
            --j;
        } while (j != entries.begin() && key_less(moving, *std::prev(j)));
        *j = std::move(moving);
    }
}

// After a stable sort equal keys sit together in their original order; one
// of each run stays.
void drop_repeated_keys(value_map::storage& entries, value_map::repeated_key rule) {
    auto out = entries.begin();
    for (auto i = entries.begin(); i != entries.end(); ++i) {
        bool repeated = rule == value_map::repeated_key::last_wins
                            ? std::next(i) != entries.end() && std::next(i)->first == i->first
                            : out != entries.begin() && std::prev(out)->first == i->first;
        if (repeated) continue;
        if (out != i) *out = std::move(*i);
        ++out;
    }
    entries.erase(out, entries.end());
}

}  // namespace

value_map::value_map(std::initializer_list<value_type> entries) {
    assign_unsorted(storage(entries), repeated_key::last_wins);
}

void value_map::assign_unsorted(storage&& entries, repeated_key rule) {
    entries_ = std::move(entries);
    stable_sort_by_key(entries_);
    drop_repeated_keys(entries_, rule);
}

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

bool operator<(value_map const& a, value_map const& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](value_map::value_type const& x, value_map::value_type const& y) {
                                            if (x.first != y.first) return value_key_less()(x.first, y.first);
                                            return x.second < y.second;
                                        });
}
