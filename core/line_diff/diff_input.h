#pragma once
// The two texts a line diff compares and the options it runs with.

#include <cstdint>

namespace zgit {

// Bytes that need no NUL; the diff never copies them, and every line it
// hands out points into them.
struct diff_text {
    char const* data = nullptr;
    int64_t size = 0;
};

// The Myers split never takes a heuristic cut.
inline constexpr uint64_t diff_minimal = 0x1;
// Lines are hashed and compared without their whitespace bytes. The
// wrappers set the four bits together; any one of them has the effect.
inline constexpr uint64_t diff_ignore_whitespace = 0x1e;
// 0x4000 alone selects patience, 0x8000 alone histogram; neither or both
// select Myers.
inline constexpr uint64_t diff_patience = 0x4000;
inline constexpr uint64_t diff_histogram = 0x8000;
inline constexpr uint64_t diff_algorithm_bits = diff_patience | diff_histogram;

struct diff_params {
    uint64_t flags = 0;
};

}  // namespace zgit
