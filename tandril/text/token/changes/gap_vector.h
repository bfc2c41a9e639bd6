#pragma once
// gap_vector: a sequence with random access by index whose free space sits
// at the place of the last insertion or removal, so that repeated edits at
// one place cost O(1) however long the sequence is; moving to another
// place costs the number of elements passed over. The change tracker keeps
// its pieces in one, since a document is edited at a few places at a time.
//
// Slots in the gap hold moved-from or default-constructed elements.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

template <class T>
class gap_vector {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T const*;
        using reference = T const&;

        const_iterator(gap_vector const* v, size_t i) : v_(v), i_(i) {}
        T const& operator*() const { return (*v_)[i_]; }
        T const* operator->() const { return &(*v_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const_iterator const& other) const { return i_ == other.i_; }
        bool operator!=(const_iterator const& other) const { return i_ != other.i_; }

    private:
        gap_vector const* v_;
        size_t i_;
    };

    gap_vector() = default;
    gap_vector(gap_vector const&) = default;
    gap_vector& operator=(gap_vector const&) = default;
    // The source is left empty, its gap bounds with it.
    gap_vector(gap_vector&& other) noexcept
        : slots_(std::move(other.slots_)), gap_begin_(other.gap_begin_), gap_end_(other.gap_end_) {
        other.clear();
    }
    gap_vector& operator=(gap_vector&& other) noexcept {
        if (this != &other) {
            slots_ = std::move(other.slots_);
            gap_begin_ = other.gap_begin_;
            gap_end_ = other.gap_end_;
            other.clear();
        }
        return *this;
    }

    size_t size() const { return slots_.size() - gap_size(); }
    bool empty() const { return size() == 0; }

    T& operator[](size_t i) { return slots_[slot(i)]; }
    T const& operator[](size_t i) const { return slots_[slot(i)]; }
    T& back() { return (*this)[size() - 1]; }
    T const& back() const { return (*this)[size() - 1]; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Inserts before index i (i <= size()).
    void insert(size_t i, T value) {
        if (gap_size() == 0)
            grow(1);
        move_gap(i);
        slots_[gap_begin_++] = std::move(value);
    }
    // Copies of [first, last) before index i.
    template <class Iterator>
    void insert(size_t i, Iterator first, Iterator last) {
        size_t const n = static_cast<size_t>(std::distance(first, last));
        if (gap_size() < n)
            grow(n);
        move_gap(i);
        std::copy(first, last, slots_.begin() + static_cast<ptrdiff_t>(gap_begin_));
        gap_begin_ += n;
    }
    void push_back(T value) { insert(size(), std::move(value)); }

    void erase(size_t i) { erase(i, 1); }
    // Erases n elements from index i (i + n <= size()).
    void erase(size_t i, size_t n) {
        if (n == 0)
            return;
        move_gap(i);
        auto const first = slots_.begin() + static_cast<ptrdiff_t>(gap_end_);
        std::fill(first, first + static_cast<ptrdiff_t>(n), T());
        gap_end_ += n;
    }

    void clear() {
        slots_.clear();
        gap_begin_ = gap_end_ = 0;
    }

private:
    size_t gap_size() const { return gap_end_ - gap_begin_; }
    size_t slot(size_t i) const { return i < gap_begin_ ? i : i + gap_size(); }

    void move_gap(size_t i) {
        if (gap_size() == 0) {
            // Nothing to move, and moving an element onto itself would
            // empty it.
            gap_begin_ = gap_end_ = i;
        } else if (i < gap_begin_) {
            size_t const n = gap_begin_ - i;
            std::move_backward(slots_.begin() + i, slots_.begin() + gap_begin_, slots_.begin() + gap_end_);
            gap_begin_ -= n;
            gap_end_ -= n;
        } else if (i > gap_begin_) {
            size_t const n = i - gap_begin_;
            std::move(slots_.begin() + gap_end_, slots_.begin() + gap_end_ + n, slots_.begin() + gap_begin_);
            gap_begin_ += n;
            gap_end_ += n;
        }
    }

    // Makes room for at least `wanted` more elements.
    void grow(size_t wanted) {
        size_t const old_size = slots_.size();
        size_t const new_size = std::max<size_t>({16, 2 * old_size, size() + wanted});
        std::vector<T> grown(new_size);
        std::move(slots_.begin(), slots_.begin() + gap_begin_, grown.begin());
        size_t const after = old_size - gap_end_;
        std::move(slots_.begin() + gap_end_, slots_.end(), grown.end() - after);
        gap_end_ = new_size - after;
        slots_ = std::move(grown);
    }

    std::vector<T> slots_;
    size_t gap_begin_ = 0;
    size_t gap_end_ = 0;
};
