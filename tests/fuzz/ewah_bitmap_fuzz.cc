// Arbitrary bytes as a split index's compressed bitmap: the decoder expands
// exactly the words its measure counts, never past its bound and never past
// the input.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/fuzz_expect.h"
#include "zgit/index/ewah_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    constexpr uint64_t bound = 1 << 16;
    uint64_t counted = 0;
    uint64_t const measured_end = zgit::measure_ewah_bitmap(data, 0, size, &counted);
    std::vector<uint64_t> words;
    uint64_t const end = zgit::read_ewah_bitmap(data, 0, size, bound, &words);
    fuzz_expect(end <= size, "the bitmap ends inside the input");
    if (measured_end == 0) {
        fuzz_expect(end == 0, "what does not measure does not decode");
    } else if (counted > bound) {
        fuzz_expect(end == 0 && words.empty(), "a bitmap past the bound is refused before expanding");
    } else {
        fuzz_expect(end == measured_end && words.size() == counted, "decoding expands the counted words");
    }
    return 0;
}
