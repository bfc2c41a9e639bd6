/*
 * Orders, looks up, measures and checks the entries of a word table. The lookup is a binary search
 * that relies on the same order the check enforces, so whoever fills the vectors has to keep them
 * sorted and the sequence in step with the positions. Entries point into the table's arena and
 * live no longer than it does.
 */
#include "index/word_table.h"

#include <algorithm>
#include <cstring>

bool word_entry_less(word_entry const& a, word_entry const& b) {
    // Bytes with their lengths: strcmp's order for texts without NUL, and a
    // total order for the few that hold one (binary files have them).
    int const order = substring(a.text, a.text + a.length).compare(substring(b.text, b.text + b.length));
    return order != 0 ? order < 0 : a.scope_class < b.scope_class;
}

word_entry const* word_table::find(char const* text, uint32_t scope_class) const {
    word_entry key;
    key.text = text;
    key.length = static_cast<uint32_t>(std::strlen(text));
    key.scope_class = scope_class;
    auto const at = std::lower_bound(words.begin(), words.end(), key, word_entry_less);
    // lower_bound yields the first entry not below the key, so it is a match unless the key is
    // below it.
    if (at == words.end() || word_entry_less(key, *at)) return nullptr;
    return &*at;
}

uint64_t word_table::memory_bytes() const {
    // One class with a 6-byte atom, the word "foo" at 2 positions and a sequence of 3 tokens give
    // 48 + 12 + 6 + 12 = 78 bytes.
    uint64_t bytes = 24 * (classes.size() + words.size()) + 4 * sequence.size();
    for (word_scope_class const& c : classes) bytes += c.atom.length();
    for (word_entry const& w : words) bytes += w.length + 1 + 4ull * w.count;
    return bytes;
}

void word_table::clear() {
    classes.clear();
    words.clear();
    sequence.clear();
    arena.clear();
}

std::string check_word_table(word_table const& table) {
    unsigned long const tokens = table.sequence.size();
    unsigned long named = 0;
    for (unsigned long i = 0; i < table.words.size(); ++i) {
        word_entry const& w = table.words[i];
        if (w.text[w.length] != '\0') return "word " + std::to_string(i) + ": text not terminated";
        if (w.scope_class >= table.classes.size()) return "word " + std::to_string(i) + ": class out of range";
        if (i > 0 && !word_entry_less(table.words[i - 1], w))
            return "word " + std::to_string(i) + ": not after the word before";
        for (uint32_t k = 0; k < w.count; ++k) {
            if (w.positions[k] >= tokens) return "word " + std::to_string(i) + ": position past the sequence";
            if (k > 0 && w.positions[k] <= w.positions[k - 1])
                return "word " + std::to_string(i) + ": positions not ascending";
            if (table.sequence[w.positions[k]] != static_cast<int32_t>(i))
                return "word " + std::to_string(i) + ": the sequence names another word at its position";
        }
        named += w.count;
    }
    // Each listed position was seen to name its word and no slot can name two, so equal counts
    // leave no slot that names a word without being listed.
    unsigned long const not_gaps = static_cast<unsigned long>(
        std::count_if(table.sequence.begin(), table.sequence.end(), [](int32_t entry) { return entry != -1; }));
    if (not_gaps != named) return "the sequence names words at positions they do not list";
    return {};
}
