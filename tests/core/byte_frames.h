#pragma once
// Passes many binary inputs to one oracle process: each input is framed as a
// 4-byte little-endian length and its bytes, and the Python side unframes them
// with `read_frames_py` into the list `items`.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace byte_frames {

inline std::string frame(std::vector<std::string> const& items) {
    std::string out;
    for (auto const& item : items) {
        uint32_t n = static_cast<uint32_t>(item.size());
        for (int i = 0; i < 4; ++i) out += static_cast<char>(n >> (8 * i));
        out += item;
    }
    return out;
}

inline constexpr char read_frames_py[] =
    "import sys, struct\n"
    "data = sys.stdin.buffer.read()\n"
    "items = []\n"
    "i = 0\n"
    "while i < len(data):\n"
    "    n = struct.unpack_from('<I', data, i)[0]\n"
    "    items.append(data[i + 4:i + 4 + n])\n"
    "    i += 4 + n\n";

// Splits oracle output into its lines (the final newline ends the last line).
inline std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// `count` strings of random bytes with lengths up to max_length.
inline std::vector<std::string> random_byte_strings(std::mt19937& rng, int count, int max_length) {
    std::uniform_int_distribution<int> length(0, max_length);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string s(static_cast<size_t>(length(rng)), '\0');
        for (char& c : s) c = static_cast<char>(byte(rng));
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace byte_frames
