#pragma once
// undo_modification_list: an undo group's modifications, oldest first, in
// one array. Nearly every group records a single edit, so the first one is
// kept in place and a group with one edit allocates nothing for it; a second
// moves them all to a heap array that grows by doubling.

#include <cstddef>

#include "tandril/text/token/buffer/undo_modification.h"

class undo_modification_list {
public:
    undo_modification_list() {}
    undo_modification_list(undo_modification_list&& other) noexcept;
    undo_modification_list& operator=(undo_modification_list&& other) noexcept;
    undo_modification_list(undo_modification_list const&) = delete;
    undo_modification_list& operator=(undo_modification_list const&) = delete;
    ~undo_modification_list() { release(); }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }

    undo_modification* begin() { return data(); }
    undo_modification* end() { return data() + size_; }
    undo_modification const* begin() const { return data(); }
    undo_modification const* end() const { return data() + size_; }
    undo_modification& operator[](size_t i) { return data()[i]; }
    undo_modification const& operator[](size_t i) const { return data()[i]; }

    void push_back(undo_modification m);
    // Room for n modifications in all, without moving them again.
    void reserve(size_t n);
    // Puts `older`'s modifications before these, leaving `older` empty.
    void prepend(undo_modification_list&& older);

private:
    // The heap array while capacity_ is set, else the one in place.
    undo_modification* data() { return capacity_ ? heap_ : &in_place_; }
    undo_modification const* data() const { return capacity_ ? heap_ : &in_place_; }
    void move_to_heap(size_t capacity);
    // Takes other's modifications into this empty list.
    void take(undo_modification_list& other);
    void release();

    union {
        undo_modification in_place_;
    };
    undo_modification* heap_ = nullptr;
    size_t size_ = 0;
    // 0 while the modifications sit in place (at most one).
    size_t capacity_ = 0;
};
