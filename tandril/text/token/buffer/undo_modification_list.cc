/*
 * Manages by hand the storage of a list that keeps a lone element in place and more on the heap.
 * capacity_ tells which storage is live: at 0 data() gives the union member, otherwise heap_. A
 * union neither constructs nor destroys its member by itself, so the code that fills, moves or
 * empties the list does both explicitly.
 */
#include "tandril/text/token/buffer/undo_modification_list.h"

#include <memory>
#include <new>
#include <utility>

undo_modification_list::undo_modification_list(undo_modification_list&& other) noexcept { take(other); }

undo_modification_list& undo_modification_list::operator=(undo_modification_list&& other) noexcept {
    if (this != &other) {
        release();
        take(other);
    }
    return *this;
}

void undo_modification_list::push_back(undo_modification m) {
    if (!capacity_ && !size_) {
        new (&in_place_) undo_modification(std::move(m));
        size_ = 1;
        return;
    }
    // Without a reserve, the second edit moves the first to an array of 4; later growth goes to 8,
    // then 16.
    if (size_ == capacity_ || !capacity_) move_to_heap(size_ < 2 ? 4 : 2 * size_);
    new (heap_ + size_) undo_modification(std::move(m));
    ++size_;
}

void undo_modification_list::reserve(size_t n) {
    if (n > 1 && n > capacity_) move_to_heap(n);
}

void undo_modification_list::prepend(undo_modification_list&& older) {
    if (older.empty()) return;
    undo_modification_list joined;
    joined.reserve(older.size() + size());
    for (undo_modification& m : older) joined.push_back(std::move(m));
    for (undo_modification& m : *this) joined.push_back(std::move(m));
    older = undo_modification_list();
    *this = std::move(joined);
}

void undo_modification_list::move_to_heap(size_t capacity) {
    auto* moved = static_cast<undo_modification*>(::operator new(capacity * sizeof(undo_modification)));
    // data() has to be read before capacity_ changes, or it would name the new array instead of
    // the old elements.
    undo_modification* from = data();
    for (size_t i = 0; i < size_; ++i) {
        new (moved + i) undo_modification(std::move(from[i]));
        from[i].~undo_modification();
    }
    if (capacity_) ::operator delete(heap_);
    heap_ = moved;
    capacity_ = capacity;
}

// This list must hold nothing, since its fields are overwritten without freeing. The other list
// ends empty, so its destructor does not free the array again.
void undo_modification_list::take(undo_modification_list& other) {
    heap_ = other.heap_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    if (!capacity_ && size_) {
        new (&in_place_) undo_modification(std::move(other.in_place_));
        other.in_place_.~undo_modification();
    }
    other.heap_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
}

void undo_modification_list::release() {
    std::destroy_n(data(), size_);
    if (capacity_) ::operator delete(heap_);
    heap_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}
