#pragma once
// The GB 18030-2005 mapping below index 65536 as sorted tables
// (tandril/text/token/gb18030_tables.cc, made by
// scripts/generate-gb18030-tables).

#include <cstdint>
#include <span>

struct gb18030_pair {
    uint16_t key;
    uint16_t value;
};

// `count` keys from `first_key` map to values rising from `first_value`.
struct gb18030_range {
    uint16_t first_key;
    uint16_t first_value;
    uint16_t count;
};

struct gb18030_table {
    std::span<gb18030_pair const> pairs;
    std::span<gb18030_range const> ranges;
};

// Index to code point: two-byte codes with a trail from 0x40 to 0x7E, with a
// trail from 0x80 to 0xFE, and four-byte codes below index 65536.
extern gb18030_table const gb18030_low_trail_table;
extern gb18030_table const gb18030_high_trail_table;
extern gb18030_table const gb18030_four_byte_table;
// Code point (U+0080 to U+FFFF) to index.
extern gb18030_table const gb18030_reverse_table;

// The value of `key`, or -1 when the table has none.
int32_t gb18030_lookup(gb18030_table const& table, uint16_t key);
