#pragma once
// TokenStorage::iterator: a bidirectional iterator over a storage's
// characters that carries its position as a character index. It keeps the
// block and run it stands on and a pointer into the run's characters, so a
// step is amortised O(1) and reading a character is one load; the
// regular-expression library searches the text through it without a copy.
// Editing the storage invalidates every iterator over it.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "tandril/text/token/storage/token_block.h"
#include "tandril/text/token/storage/token_storage.h"

class TokenStorage::iterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = char32_t const*;
    using reference = char32_t const&;

    iterator() = default;
    // At the position, clamped to [0, size].
    iterator(TokenStorage const& storage, int64_t position);
    static iterator end(TokenStorage const& storage) { return iterator(storage, storage.size()); }

    int64_t position() const { return position_; }

    reference operator*() const { return *character_; }

    iterator& operator++() {
        ++position_;
        if (++character_ == run_end_) next_run();
        return *this;
    }
    iterator operator++(int) {
        iterator before = *this;
        ++*this;
        return before;
    }

    iterator& operator--() {
        --position_;
        if (run_ < block_->run_count && character_ != block_->runs[run_]->characters()) {
            --character_;
            return *this;
        }
        previous_run();
        return *this;
    }
    iterator operator--(int) {
        iterator before = *this;
        --*this;
        return before;
    }

    // Iterators over one storage are equal at the same position.
    friend bool operator==(iterator const& x, iterator const& y) { return x.position_ == y.position_; }

private:
    // To the first character of the next run that has characters, or to the
    // end of the text (the last block and its run count).
    void next_run();
    // To the last character of the previous run that has characters.
    void previous_run();
    void enter_run(uint32_t run);

    TokenBlock const* block_ = nullptr;
    char32_t const* character_ = nullptr;
    char32_t const* run_end_ = nullptr;
    uint32_t run_ = 0;
    int64_t position_ = 0;
};
