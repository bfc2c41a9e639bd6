#pragma once
// The stored form of a word table (section 2 of an index record), in prefix
// varints: the class count, then each class's atom (length and bytes) and a
// flags byte (bit 0 in a comment, bit 1 in a string); the word count, then
// each word's text (length and bytes), class, position count and positions
// (the first itself, each later one as its distance from the one before
// minus 1); last the number of token positions. The sequence is not
// written: the positions give it. An empty table is 00 00 00.

#include <cstdint>

#include "core/binary_stream.h"
#include "index/word_table.h"

// Stored tables come from files of at most 4 MiB, which have no more runs
// than bytes: a larger token count is damage, and would ask for gigabytes.
inline constexpr uint32_t word_table_max_tokens = 4194304;

void write_word_table(binary_output_stream& out, word_table const& table);

// Fills an empty table. Input used up early reads as zeros, so a table cut
// after a complete field comes out with fewer entries. Input that cannot be
// a table (counts the bytes left cannot hold, a class or position out of
// range, positions out of order) leaves the table empty and returns false;
// the first such table of the process is logged.
bool read_word_table(binary_input_stream& in, word_table* table);
