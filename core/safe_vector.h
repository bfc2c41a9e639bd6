#pragma once
// safe_vector<T>: a vector that may be changed while it is being walked, as
// listener lists are when a callback adds or removes listeners.
//
// Every open iterator is registered with its vector. Iterators hold an index,
// so growing the storage leaves them on the same element. Erasing an element
// moves back every iterator behind it, and a walking iterator standing on it,
// so a walk continues with the element that moved into the erased place. An
// end iterator taken before an append stays at the old end: elements added
// during a walk are not visited by that walk.
//
// References from operator* are into the storage and go stale when it grows;
// a walk that calls out copies the element first.
//
// An iterator must not outlive its vector, and neither is copyable, so that
// the registration always names live objects.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class safe_vector {
public:
    class iterator;

    safe_vector() = default;
    safe_vector(safe_vector const&) = delete;
    safe_vector& operator=(safe_vector const&) = delete;
    ~safe_vector() { assert(open == nullptr && "a safe_vector died while being walked"); }

    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    T& operator[](std::size_t index) { return items[index]; }
    T const& operator[](std::size_t index) const { return items[index]; }

    void push_back(T const& item) { items.push_back(item); }
    void push_back(T&& item) { items.push_back(std::move(item)); }

    // Removes the element at `index` and moves the open iterators as above.
    void erase(std::size_t index) {
        assert(index < items.size());
        auto const position = static_cast<std::ptrdiff_t>(index);
        for (iterator* it = open; it; it = it->next_open) {
            if (it->index > position || (it->index == position && it->walking)) --it->index;
        }
        items.erase(items.begin() + position);
    }

    // The walking iterator at the first element and the end marker.
    iterator begin() { return iterator(this, 0, true); }
    iterator end() { return iterator(this, static_cast<std::ptrdiff_t>(items.size()), false); }

    class iterator {
    public:
        iterator(iterator const&) = delete;
        iterator& operator=(iterator const&) = delete;
        ~iterator() {
            if (prev_open) {
                prev_open->next_open = next_open;
            } else {
                owner->open = next_open;
            }
            if (next_open) next_open->prev_open = prev_open;
        }

        T& operator*() const { return owner->items[static_cast<std::size_t>(index)]; }
        T* operator->() const { return &**this; }
        iterator& operator++() {
            ++index;
            return *this;
        }
        bool operator==(iterator const& other) const { return index == other.index; }

    private:
        friend class safe_vector;

// GCC sees a local iterator's address stored in the longer-lived vector, not
// the destructor that takes it out again.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        iterator(safe_vector* v, std::ptrdiff_t at, bool walks) : owner(v), index(at), walking(walks) {
            next_open = owner->open;
            if (next_open) next_open->prev_open = this;
            owner->open = this;
        }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

        safe_vector* owner;
        // Signed: a walker standing on element 0 when it is erased sits at -1
        // until it steps on.
        std::ptrdiff_t index;
        bool walking;
        iterator* prev_open = nullptr;
        iterator* next_open = nullptr;
    };

private:
    std::vector<T> items;
    iterator* open = nullptr;  // the registered iterators, newest first
};
