#pragma once
// gap_text: the characters of one inserted piece of the change tracker, in a
// gap_vector. Text typed into a new document is one inserted piece as long
// as the document, and typing goes on at a few places inside it, so each
// edit moves only the characters between it and the last one.

#include <cstddef>
#include <string>

#include "core/u32substring.h"
#include "tandril/text/token/changes/gap_vector.h"

class gap_text {
public:
    gap_text() = default;
    gap_text(char32_t const* first, char32_t const* last) { chars_.insert(0, first, last); }

    size_t size() const { return chars_.size(); }
    bool empty() const { return chars_.empty(); }
    char32_t operator[](size_t i) const { return chars_[i]; }

    void insert(size_t at, char32_t const* first, size_t n) { chars_.insert(at, first, first + n); }
    void append(char32_t const* first, size_t n) { insert(size(), first, n); }
    void append(gap_text const& other) { chars_.insert(size(), other.chars_.begin(), other.chars_.end()); }
    void erase(size_t at, size_t n) { chars_.erase(at, n); }
    // Keeps the first n characters (n <= size()).
    void truncate(size_t n) { erase(n, size() - n); }

    bool begins_with(u32substring prefix) const {
        if (prefix.length() > size())
            return false;
        for (size_t i = 0; i < prefix.length(); ++i)
            if (chars_[i] != prefix[i])
                return false;
        return true;
    }
    bool ends_with(u32substring suffix) const {
        if (suffix.length() > size())
            return false;
        size_t const start = size() - suffix.length();
        for (size_t i = 0; i < suffix.length(); ++i)
            if (chars_[start + i] != suffix[i])
                return false;
        return true;
    }

    std::u32string str() const { return std::u32string(chars_.begin(), chars_.end()); }
    // Reads as a plain string wherever one is wanted.
    operator std::u32string() const { return str(); }

private:
    gap_vector<char32_t> chars_;
};
