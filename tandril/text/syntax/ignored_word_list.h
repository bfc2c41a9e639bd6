#pragma once
// ignored_word_list: the words the user told spell checking to accept,
// shared by the dictionary manager and all its checkers. The manager changes
// it on the main thread while storages check words on their lexing threads,
// so every access holds the list's lock.

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/ref_counted.h"
#include "core/u32substring.h"

class ignored_word_list : public ref_counted {
public:
    // Exact code-point comparison.
    bool contains(u32substring word) const {
        std::lock_guard<std::mutex> hold(lock);
        return std::binary_search(words.begin(), words.end(), std::u32string_view(word.begin, word.length()));
    }
    // Sorted before it is kept.
    void assign(std::vector<std::u32string> list) {
        std::sort(list.begin(), list.end());
        std::lock_guard<std::mutex> hold(lock);
        words = std::move(list);
    }
    std::vector<std::u32string> copy() const {
        std::lock_guard<std::mutex> hold(lock);
        return words;
    }

private:
    mutable std::mutex lock;
    std::vector<std::u32string> words;
};
