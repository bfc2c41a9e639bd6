#pragma once
// TokenStorage::iterator: a bidirectional iterator over a storage's
// characters that carries its position as a character index. It keeps the
// block, run and offset it stands on, so a step is amortised O(1); the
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

    reference operator*() const { return block_->runs[run_]->characters()[offset_]; }

    iterator& operator++() {
        ++position_;
        if (++offset_ < block_->runs[run_]->length) return *this;
        offset_ = 0;
        ++run_;
        skip_empty_runs();
        return *this;
    }
    iterator operator++(int) {
        iterator before = *this;
        ++*this;
        return before;
    }

    iterator& operator--() {
        --position_;
        if (offset_ > 0) {
            --offset_;
            return *this;
        }
        do {
            while (run_ == 0) {
                block_ = block_->previous;
                run_ = block_->run_count;
            }
            --run_;
        } while (block_->runs[run_]->length == 0);
        offset_ = block_->runs[run_]->length - 1;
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
    // From run_ on, the first run with characters; past the last one, the
    // end of the text (the last block and its run count).
    void skip_empty_runs() {
        for (;;) {
            if (run_ < block_->run_count) {
                if (block_->runs[run_]->length) return;
                ++run_;
            } else if (block_->next) {
                block_ = block_->next;
                run_ = 0;
            } else {
                return;
            }
        }
    }

    TokenBlock const* block_ = nullptr;
    uint32_t run_ = 0;
    int32_t offset_ = 0;
    int64_t position_ = 0;
};
