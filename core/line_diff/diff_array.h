#pragma once
// diff_array: a growable array on malloc for the line diff, which reports an
// allocation failure as a result instead of throwing. Items are trivially
// copyable; new items are uninitialised unless allocated zeroed.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zgit {

// Grows *items to hold `needed` items of `item_size` bytes, to the larger of
// `needed` and twice the capacity plus 16. A failed growth frees the old
// array and returns false.
bool diff_grow_array(void** items, int64_t* capacity, int64_t needed, size_t item_size);

template <class T>
class diff_array {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    diff_array() = default;
    ~diff_array() { std::free(items_); }
    diff_array(diff_array const&) = delete;
    diff_array& operator=(diff_array const&) = delete;
    diff_array(diff_array&& other) noexcept { swap(other); }
    diff_array& operator=(diff_array&& other) noexcept {
        diff_array(std::move(other)).swap(*this);
        return *this;
    }

    // Replaces the content by `count` items, zeroed or left uninitialised.
    bool allocate(int64_t count, bool zeroed) {
        std::free(items_);
        items_ = nullptr;
        size_ = capacity_ = 0;
        size_t const bytes = static_cast<size_t>(count > 0 ? count : 1) * sizeof(T);
        items_ = static_cast<T*>(zeroed ? std::calloc(1, bytes) : std::malloc(bytes));
        if (!items_) return false;
        size_ = capacity_ = count;
        return true;
    }
    bool reserve(int64_t count) {
        if (count <= capacity_) return true;
        if (diff_grow_array(reinterpret_cast<void**>(&items_), &capacity_, count, sizeof(T))) return true;
        size_ = 0;
        return false;
    }
    bool push_back(T const& item) {
        if (size_ == capacity_ && !reserve(size_ + 1)) return false;
        items_[size_++] = item;
        return true;
    }

    T* data() { return items_; }
    T const* data() const { return items_; }
    int64_t size() const { return size_; }
    T& operator[](int64_t i) { return items_[i]; }
    T const& operator[](int64_t i) const { return items_[i]; }

    void swap(diff_array& other) noexcept {
        std::swap(items_, other.items_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    T* items_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
};

}  // namespace zgit
