#pragma once
// Software-drawn pixels against a reviewed PNG beside the test. With
// CORVANE_UPDATE_GOLDEN set the tests write the PNG instead, for review.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/decode_png.h"
#include "tests/support/oracle.h"

namespace test_support {

inline bool updating_golden() { return std::getenv("CORVANE_UPDATE_GOLDEN") != nullptr; }

// Premultiplied ARGB words to a straight RGBA PNG.
inline void write_argb_png(std::string const& path, std::vector<uint32_t> const& argb, int width, int height) {
    std::string const raw(reinterpret_cast<char const*>(argb.data()), argb.size() * 4);
    run_python(R"py(
import struct, sys, zlib
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
data = sys.stdin.buffer.read()
rows = []
for y in range(h):
    row = bytearray(b"\0")
    for x in range(w):
        b, g, r, a = data[(y * w + x) * 4:(y * w + x) * 4 + 4]
        un = (lambda c: min(255, (c * 255 + a // 2) // a) if a else 0)
        row += bytes((un(r), un(g), un(b), a))
    rows.append(bytes(row))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(path, "wb").write(png)
)py",
               raw, {std::to_string(width), std::to_string(height), path});
}

// How many pixels differ from the PNG by more than one in some channel
// (un- and re-premultiplying may move a channel by one); -1 when the file
// is missing, unreadable or of another size.
inline int pixels_unlike_png(std::string const& path, std::vector<uint32_t> const& argb, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string const png = bytes.str();
    decoded_png golden;
    if (!decode_png(reinterpret_cast<unsigned char const*>(png.data()), png.size(), &golden)) return -1;
    if (golden.width != width || golden.height != height) return -1;
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        uint32_t const* row = golden.pixels.get() + static_cast<std::size_t>(y) * golden.stride / 4;
        for (int x = 0; x < width; ++x) {
            uint32_t const a = row[x], b = argb[static_cast<std::size_t>(y) * width + x];
            for (int shift = 0; shift < 32; shift += 8) {
                int const d = static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff);
                if (d > 1 || d < -1) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

}  // namespace test_support
