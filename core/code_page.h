#pragma once
// Byte <-> code point tables of the single-byte code pages (encoding codes
// 1 to 31).

#include <cstdint>
#include <span>

#include "core/text_encoding.h"

struct code_page {
    // The code point of each byte. When `high_half_only` the table covers
    // the bytes 0x80 to 0xFF (index byte - 0x80) and lower bytes are ASCII;
    // otherwise all 256 bytes. Undefined bytes hold U+FFFD.
    std::span<uint16_t const> to_unicode;
    // (code point << 8) | byte for every defined byte, ascending, so a
    // code point's lowest byte comes first.
    std::span<uint32_t const> from_unicode;
    bool high_half_only;
};

// The table of a code from 1 to 31; null for any other code.
code_page const* code_page_of(text_encoding code);

// (cp << 8) | byte for the byte that writes `cp`, or 0 when the page has
// none. Below 0x80 a high-half page writes the code point itself.
uint32_t code_page_to_byte(code_page const& page, char32_t cp);

// The bytes of a page indexed by code point, so that encoding and testing
// what a page can write take no search per character.
struct code_page_reverse_table {
    static constexpr char32_t size = 0x10000;  // the pages hold BMP code points only

    // True for U+0000 and every other code point the page writes.
    bool writes(char32_t cp) const { return cp < size && entries[cp] != 0; }
    // The lowest byte that writes `cp`; 0 when the page has none.
    uint8_t byte_of(char32_t cp) const { return cp < size ? static_cast<uint8_t>(entries[cp]) : 0; }

    // 0x100 | byte for each code point the page writes, 0 for the others.
    uint16_t entries[size];
};

// The table of a page that code_page_of gave. Built on first use, once per
// page, and safe to ask for from any thread.
code_page_reverse_table const& reverse_table_of(code_page const& page);
