/*
 * Keeps regex_transition values in order, up to two inside the object and longer lists in one heap
 * array. Element access goes through data(), which picks the heap array whenever heap_ is set, so
 * heap_ and capacity_ must change together. Adding elements makes room with grow() first and then
 * writes; both moves go through take(), which leaves the source empty and back on its inline
 * places.
 */
#pragma once
// A state's ordered transitions. A pattern makes about one state per
// character and most states have one or two transitions, so those stay in
// the state and only longer lists take memory of their own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tandril/text/uregex/engine/compiler/regex_transition.h"

class transition_list {
public:
    using value_type = regex_transition;
    using iterator = regex_transition*;
    using const_iterator = regex_transition const*;

    transition_list() = default;
    transition_list(transition_list const& other) { assign(other.begin(), other.end()); }
    transition_list(transition_list&& other) noexcept { take(other); }
    transition_list& operator=(transition_list const& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    transition_list& operator=(transition_list&& other) noexcept {
        if (this != &other) {
            // take() leaves heap_ alone when the source is inline, and data() would then go on
            // reading the old heap array.
            heap_.reset();
            take(other);
        }
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    regex_transition* begin() { return data(); }
    regex_transition* end() { return data() + size_; }
    regex_transition const* begin() const { return data(); }
    regex_transition const* end() const { return data() + size_; }
    std::reverse_iterator<regex_transition const*> rbegin() const { return std::make_reverse_iterator(end()); }
    std::reverse_iterator<regex_transition const*> rend() const { return std::make_reverse_iterator(begin()); }
    regex_transition& operator[](size_t i) { return data()[i]; }
    regex_transition const& operator[](size_t i) const { return data()[i]; }
    // The list must not be empty: size_ - 1 would wrap.
    regex_transition const& back() const { return data()[size_ - 1]; }

    void push_back(regex_transition const& t) {
        if (size_ == capacity_) grow(size_ + 1);
        data()[size_++] = t;
    }

    // [first, last) must not lie in this list.
    void assign(regex_transition const* first, regex_transition const* last) {
        // Emptying first means grow() copies no old elements, while the capacity already held is
        // reused.
        size_ = 0;
        append(first, last);
    }
    void append(regex_transition const* first, regex_transition const* last) {
        size_t const n = static_cast<size_t>(last - first);
        if (size_ + n > capacity_) grow(size_ + n);
        std::copy(first, last, data() + size_);
        size_ += n;
    }

    bool operator==(transition_list const& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    static constexpr size_t inline_capacity = 2;

    regex_transition* data() { return heap_ ? heap_.get() : inline_; }
    regex_transition const* data() const { return heap_ ? heap_.get() : inline_; }

    void grow(size_t needed) {
        // Doubling keeps repeated push_back cheap: the third element takes capacity from 2 to 4. A
        // long append gets just what it needs: 7 more on 2 gives 9.
        size_t const capacity = std::max(needed, capacity_ * 2);
        auto bigger = std::make_unique<regex_transition[]>(capacity);
        // Must come before heap_ is replaced, since begin() and end() still read the old storage.
        std::copy(begin(), end(), bigger.get());
        heap_ = std::move(bigger);
        capacity_ = capacity;
    }

    void take(transition_list& other) {
        size_ = other.size_;
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
        } else {
            std::copy(other.inline_, other.inline_ + other.size_, inline_);
            capacity_ = inline_capacity;
        }
        other.size_ = 0;
        // The source has lost its heap array, so a larger capacity left here would let push_back
        // write past its two inline places.
        other.capacity_ = inline_capacity;
    }

    std::unique_ptr<regex_transition[]> heap_;
    size_t size_ = 0;
    size_t capacity_ = inline_capacity;
    regex_transition inline_[inline_capacity];
};
