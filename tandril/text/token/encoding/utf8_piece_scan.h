#pragma once
// What a piece of a file holds as UTF-8, for a reader that leaves decoding
// to the threads that lex it: how far the bytes are well-formed sequences,
// which decoding as UTF-8 turns into their code points and nothing else,
// and what that part holds.

#include <cstddef>

struct utf8_piece {
    char const* end;  // the first byte that is not part of a well-formed sequence
    std::size_t characters = 0;
    std::size_t line_feeds = 0;
    bool carriage_return = false;
    bool non_ascii = false;
};

utf8_piece scan_utf8_piece(char const* begin, char const* end);

// Whether [begin, end), cut off by the end of a piece, starts a sequence
// the next bytes may still complete: a lead byte and fewer continuation
// bytes than it needs, each in the range its place allows.
bool is_unfinished_utf8(char const* begin, char const* end);
