#pragma once
// source_location: a place in a syntax file, and its packing into the one
// 32-bit word that values and caches carry (row in the low half, column in
// the high half).

#include <cstdint>

// 0-based; -1 when not known.
struct source_location {
    int16_t row = -1;
    int16_t column = -1;
    friend bool operator==(source_location const&, source_location const&) = default;
};

// A row or column that does not fit its signed 16-bit half (or is negative)
// becomes unknown rather than a wrapped number.
source_location make_source_location(long row, long column);

inline int32_t pack_source_location(source_location where) {
    uint32_t word = static_cast<uint16_t>(where.row) | (static_cast<uint32_t>(static_cast<uint16_t>(where.column)) << 16);
    return static_cast<int32_t>(word);
}

inline source_location unpack_source_location(int32_t word) {
    uint32_t bits = static_cast<uint32_t>(word);
    return source_location{static_cast<int16_t>(bits & 0xffff), static_cast<int16_t>(bits >> 16)};
}
