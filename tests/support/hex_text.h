#pragma once
// Lower-case hexadecimal text of bytes, for comparing encodings with the
// byte strings that oracles and golden examples are written in.

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

inline std::string hex_text(void const* data, size_t n) {
    static char const digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        unsigned char const c = static_cast<unsigned char const*>(data)[i];
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string hex_text(std::string const& bytes) { return hex_text(bytes.data(), bytes.size()); }

inline std::string hex_text(std::vector<unsigned char> const& bytes) { return hex_text(bytes.data(), bytes.size()); }

}  // namespace test_support
