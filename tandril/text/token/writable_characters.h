#pragma once
// The characters a single-byte code page can write, as one bit per BMP code
// point, so that a save can test every character of a large document
// without a table search each.

#include <bitset>

#include "core/text_encoding.h"

class writable_characters {
public:
    // `code` is a code page (1 to 31); any other code writes nothing.
    explicit writable_characters(text_encoding code);

    // The same answer as can_encode(code, cp).
    bool contains(char32_t cp) const { return cp < bits.size() && bits[cp]; }

private:
    std::bitset<0x10000> bits;
};
