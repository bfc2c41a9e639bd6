#pragma once
// basic_hash_set: the open-addressing hash table behind nearly every keyed
// table of the program, and basic_hash_map, a set of key/value pairs.
//
// One heap block holds capacity slots followed by capacity + 8 control bytes.
// `ctrl` points at the first control byte and slot i lies i + 1 slots before
// it, so one pointer reaches both. A control byte is 0x80 for an empty slot
// or the top 7 bits of the element's hash. The 8 bytes behind the last one
// repeat bytes 0 to 7, so a group of 8 read at any position stays inside the
// block. Groups are probed at triangular distances (pos, pos + 8, pos + 24,
// ...), which visits every group of a power-of-two table. Elements are never
// erased one by one; the table grows by doubling when it is 7/8 full.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/substring.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// hash_value of the element for the hash (substring.h declares it for the
// string types), operator== for equality.
template <class T>
struct default_hash_traits {
    template <class Key>
    static unsigned long hash(Key const& key) {
        return hash_value(key);
    }
    template <class Key>
    static bool equal(T const& v, Key const& key) {
        return v == key;
    }
};

// Hashes and compares only the key of a pair.
template <class K, class V>
struct key_hash_traits {
    static unsigned long hash(std::pair<K, V> const& e) { return hash_value(e.first); }
    template <class Key>
    static unsigned long hash(Key const& key) {
        return hash_value(key);
    }
    static bool equal(std::pair<K, V> const& e, std::pair<K, V> const& other) { return e.first == other.first; }
    template <class Key>
    static bool equal(std::pair<K, V> const& e, Key const& key) {
        return e.first == key;
    }
};

namespace hash_table_detail {

inline constexpr unsigned char empty_ctrl = 0x80;

// The control bytes of a table without storage: one group, all empty.
alignas(8) inline constexpr unsigned char empty_group[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

inline unsigned char tag_of(unsigned long hash) { return static_cast<unsigned char>(hash >> 57); }

// The 8 control bytes at one position, matched all at once. A mask has one
// bit per matching byte, lowest byte first. This form works on one 64-bit
// word (little-endian processors).
class portable_group {
public:
    explicit portable_group(unsigned char const* ctrl) { std::memcpy(&bytes, ctrl, 8); }

    unsigned match(unsigned char tag) const {
        unsigned long x = bytes ^ (0x0101010101010101UL * tag);
        // The high bit of each byte that is zero, exactly (no borrows).
        unsigned long const low7 = 0x7f7f7f7f7f7f7f7fUL;
        return compress(~(((x & low7) + low7) | x | low7));
    }

    // Empty bytes are the only ones with the high bit set.
    unsigned empties() const { return compress(bytes & 0x8080808080808080UL); }

private:
    // Gathers the high bits of the 8 bytes into bits 0 to 7.
    static unsigned compress(unsigned long high_bits) {
        return static_cast<unsigned>(((high_bits >> 7) * 0x0102040810204080UL) >> 56);
    }

    unsigned long bytes;
};

#if defined(__SSE2__)
class sse2_group {
public:
    explicit sse2_group(unsigned char const* ctrl) : bytes(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(ctrl))) {}

    unsigned match(unsigned char tag) const {
        __m128i equal = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(tag)));
        return static_cast<unsigned>(_mm_movemask_epi8(equal)) & 0xff;
    }
    unsigned empties() const { return static_cast<unsigned>(_mm_movemask_epi8(bytes)) & 0xff; }

private:
    __m128i bytes;
};
using group = sse2_group;
#else
using group = portable_group;
#endif

// The bytes of slots past which a probe loads its first slot early.
inline constexpr unsigned long early_slot_load_bytes = 512 * 1024;

inline unsigned lowest_bit(unsigned mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }

}  // namespace hash_table_detail

// Probes for `key` in the table whose control bytes start at `ctrl` and whose
// slot i is slots[-1 - i]. Returns true with the key's slot in *index, or
// false with the first free slot of the key's probe sequence.
template <class Traits, class T, class Key>
inline bool find_basic_hash_table_slot(unsigned char const* ctrl, T const* slots, unsigned long hash,
                                       unsigned mask, unsigned* index, Key const& key) {
    using namespace hash_table_detail;
    unsigned char const tag = tag_of(hash);
    unsigned pos = static_cast<unsigned>(hash) & mask;
    // The slot lies at pos more often than not: in a table past the nearer
    // caches its load then overlaps the control bytes' instead of waiting for
    // their match. In a smaller one a miss's wasted load costs more than the
    // early start saves.
    if (mask >= early_slot_load_bytes / sizeof(T)) __builtin_prefetch(slots - 1 - pos);
    for (unsigned step = 0;;) {
        group g(ctrl + pos);
        // Both masks up front: plain integers survive the equality calls.
        unsigned const empties = g.empties();
        for (unsigned m = g.match(tag); m; m &= m - 1) {
            unsigned i = (pos + lowest_bit(m)) & mask;
            if (Traits::equal(slots[-1 - static_cast<long>(i)], key)) {
                *index = i;
                return true;
            }
        }
        if (unsigned e = empties) {
            *index = (pos + lowest_bit(e)) & mask;
            return false;
        }
        step += 8;
        pos = (pos + step) & mask;
    }
}

template <class T, class Traits = default_hash_traits<T>>
class basic_hash_set {
    static_assert(alignof(T) <= alignof(std::max_align_t), "slots are placed in a malloc block");

public:
    class iterator {
    public:
        iterator(basic_hash_set const* set, unsigned index) : set(set), index(index) {}
        T& operator*() const { return set->slot(index); }
        T* operator->() const { return &set->slot(index); }
        iterator& operator++() {
            index = set->next_full(index + 1);
            return *this;
        }
        bool operator==(iterator const& other) const { return index == other.index; }
        bool operator!=(iterator const& other) const { return index != other.index; }
        // The slot index, as find gives it.
        unsigned position() const { return index; }

    private:
        basic_hash_set const* set;
        unsigned index;
    };

    basic_hash_set() = default;
    ~basic_hash_set() { release(); }

    basic_hash_set(basic_hash_set&& other) noexcept : ctrl(other.ctrl), count(other.count), mask(other.mask) {
        other.reset_to_empty();
    }
    basic_hash_set& operator=(basic_hash_set&& other) noexcept {
        if (this != &other) {
            release();
            ctrl = other.ctrl;
            count = other.count;
            mask = other.mask;
            other.reset_to_empty();
        }
        return *this;
    }
    basic_hash_set(basic_hash_set const& other) : count(other.count), mask(other.mask) {
        if (!other.capacity()) return;
        ctrl = allocate(other.capacity());
        std::memcpy(ctrl, other.ctrl, other.capacity() + 8);
        for (unsigned i = 0; i <= mask; ++i)
            if (is_full(i)) new (&slot(i)) T(other.slot(i));
    }
    basic_hash_set& operator=(basic_hash_set const& other) {
        if (this != &other) *this = basic_hash_set(other);
        return *this;
    }

    unsigned size() const { return count; }
    bool empty() const { return count == 0; }
    unsigned capacity() const { return ctrl == empty_ctrl_bytes() ? 0 : mask + 1; }

    // The key's slot index, or mask + 1 (the end position) when absent.
    template <class Key>
    unsigned find(Key const& key) const {
        unsigned index;
        return find_slot(Traits::hash(key), key, &index) ? index : mask + 1;
    }

    // Probes with a hash the caller has already computed (it must be
    // Traits::hash of the key); on a miss *index is the free slot to pass to
    // insert_at.
    template <class Key>
    bool find_slot(unsigned long hash, Key const& key, unsigned* index) const {
        return find_basic_hash_table_slot<Traits>(ctrl, slots(), hash, mask, index, key);
    }

    // Starts loading the control bytes and slots a probe for the hash reads
    // first; touches nothing else.
    void prefetch(unsigned long hash) const {
        unsigned const pos = static_cast<unsigned>(hash) & mask;
        __builtin_prefetch(ctrl + pos);
        __builtin_prefetch(slots() - 1 - pos);
        __builtin_prefetch(slots() - 1 - ((pos + 7) & mask));
    }

    // The element in slot `index`, which must be full.
    T& at(unsigned index) const { return slot(index); }

    // Stores the value, replacing an element with an equal key.
    T& insert(T const& value) { return insert_or_assign(value); }
    T& insert(T&& value) { return insert_or_assign(std::move(value)); }

    // Adds a value whose key is absent, at the free slot a find_slot with the
    // same hash returned; grows the table first when it is full.
    template <class V>
    T& insert_at(unsigned index, unsigned long hash, V&& value) {
        if (mask == 0 || 8 * static_cast<unsigned long>(count) > 7 * static_cast<unsigned long>(mask)) {
            rehash(capacity() ? 2 * capacity() : 8);
            index = free_slot(hash);
        }
        T* element = new (&slot(index)) T(std::forward<V>(value));
        set_ctrl(index, hash_table_detail::tag_of(hash));
        ++count;
        return *element;
    }

    // Capacity 8 below 9, else the smallest power of two of at least n.
    void reserve(unsigned long n) {
        unsigned long target = 8;
        while (target < n) target *= 2;
        if (capacity() < target) rehash(target);
    }

    // Destroys the elements and keeps the storage.
    void clear() {
        if (!capacity()) return;
        destroy_elements();
        std::memset(ctrl, hash_table_detail::empty_ctrl, capacity() + 8);
        count = 0;
    }

    iterator begin() const { return iterator(this, next_full(0)); }
    iterator end() const { return iterator(this, mask + 1); }

private:
    template <class V>
    T& insert_or_assign(V&& value) {
        unsigned long hash = Traits::hash(value);
        unsigned index;
        if (find_slot(hash, value, &index)) return slot(index) = std::forward<V>(value);
        return insert_at(index, hash, std::forward<V>(value));
    }

    static unsigned char* empty_ctrl_bytes() { return const_cast<unsigned char*>(hash_table_detail::empty_group); }

    T* slots() const { return reinterpret_cast<T*>(ctrl); }
    T& slot(unsigned i) const { return slots()[-1 - static_cast<long>(i)]; }
    bool is_full(unsigned i) const { return ctrl[i] < hash_table_detail::empty_ctrl; }

    unsigned next_full(unsigned i) const {
        while (i <= mask && !is_full(i)) ++i;
        return i;
    }

    // The first empty slot of the probe sequence; no equality tests.
    unsigned free_slot(unsigned long hash) const {
        unsigned pos = static_cast<unsigned>(hash) & mask;
        for (unsigned step = 0;; step += 8, pos = (pos + step) & mask)
            if (unsigned e = hash_table_detail::group(ctrl + pos).empties())
                return (pos + hash_table_detail::lowest_bit(e)) & mask;
    }

    // Slot i's byte and its mirror behind the last one (for i below 8).
    void set_ctrl(unsigned i, unsigned char tag) {
        ctrl[i] = tag;
        ctrl[((i - 8) & mask) + 8] = tag;
    }

    static unsigned char* allocate(unsigned long capacity) {
        void* block = std::malloc(capacity * sizeof(T) + capacity + 8);
        if (!block) std::abort();
        unsigned char* c = static_cast<unsigned char*>(block) + capacity * sizeof(T);
        std::memset(c, hash_table_detail::empty_ctrl, capacity + 8);
        return c;
    }

    void rehash(unsigned long new_capacity) {
        basic_hash_set old(std::move(*this));
        ctrl = allocate(new_capacity);
        mask = static_cast<unsigned>(new_capacity - 1);
        count = old.count;
        for (unsigned i = 0; i < old.capacity(); ++i) {
            if (!old.is_full(i)) continue;
            unsigned index = free_slot(Traits::hash(old.slot(i)));
            new (&slot(index)) T(std::move(old.slot(i)));
            set_ctrl(index, old.ctrl[i]);
        }
    }

    void destroy_elements() {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (unsigned i = 0; i <= mask; ++i)
                if (is_full(i)) slot(i).~T();
    }

    void release() {
        if (!capacity()) return;
        destroy_elements();
        std::free(slots() - (mask + 1));
        reset_to_empty();
    }

    void reset_to_empty() {
        ctrl = empty_ctrl_bytes();
        count = 0;
        mask = 0;
    }

    unsigned char* ctrl = empty_ctrl_bytes();
    unsigned count = 0;
    unsigned mask = 0;
};

template <class K, class V>
using basic_hash_map = basic_hash_set<std::pair<K, V>, key_hash_traits<K, V>>;
