#pragma once
// Arbitrary code points from fuzzer bytes: a byte below 0x80 is that code
// point, so the inputs' ASCII structure stays easy to find; any other byte
// takes the next two with it and gives a value below 0x110000.

#include <cstddef>
#include <cstdint>
#include <string>

inline std::u32string fuzz_code_points(uint8_t const* data, size_t size) {
    std::u32string out;
    for (size_t i = 0; i < size;) {
        uint32_t const b = data[i++];
        if (b < 0x80) {
            out += static_cast<char32_t>(b);
            continue;
        }
        uint32_t value = b & 0x1F;
        for (int k = 0; k < 2 && i < size; ++k) value = (value << 8) | data[i++];
        out += static_cast<char32_t>(value % 0x110000);
    }
    return out;
}
