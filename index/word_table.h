#pragma once
// word_table: the word-level summary of one text that word completion works
// from: the words that occur, the kind of scope each occurs in (its language,
// whether inside a comment or a string) and at which token positions, with
// the sequence of tokens itself. Indexing workers build one per file and the
// storage keeps it; completion builds one the same way for the buffer being
// edited, so both sides compare word for word.
//
// A token position is the index of a run among all runs of the text, gaps
// (runs of white space) included. One thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"

struct word_scope_class {
    substring atom;  // in the table's arena, not terminated
    uint8_t in_comment = 0;
    uint8_t in_string = 0;
};

struct word_entry {
    char const* text = nullptr;  // NUL-terminated UTF-8 in the arena
    uint32_t length = 0;         // of text, without the NUL
    uint32_t scope_class = 0;
    uint32_t count = 0;
    uint32_t* positions = nullptr;  // `count` ascending token positions, in the arena
};

class word_table {
public:
    word_table() = default;
    word_table(word_table const&) = delete;
    word_table& operator=(word_table const&) = delete;

    // The entry of exactly that text and class, or null.
    word_entry const* find(char const* text, uint32_t scope_class) const;
    // What the table holds in memory, as the word index budgets it: 24 bytes
    // a class and a word, 4 a token position, the atoms' lengths, and for
    // each word its text, a NUL and 4 bytes a position.
    uint64_t memory_bytes() const;
    bool empty() const { return classes.empty() && words.empty() && sequence.empty(); }
    // Back to an empty table, the arena freed.
    void clear();

    memory_arena arena{4096};
    // Numbered in the order they were first met.
    std::vector<word_scope_class> classes;
    // Sorted by text bytes (as strcmp orders them), then by class; (text,
    // class) is unique.
    std::vector<word_entry> words;
    // Per token position, the index of its word, or -1 for a gap.
    std::vector<int32_t> sequence;
};

// Orders words as the table keeps them.
bool word_entry_less(word_entry const& a, word_entry const& b);

// Empty when the table keeps its invariants: the words sorted and unique,
// their classes below the class count, positions ascending and inside the
// sequence, and the sequence naming each word exactly at its positions.
// Otherwise what is wrong.
std::string check_word_table(word_table const& table);
