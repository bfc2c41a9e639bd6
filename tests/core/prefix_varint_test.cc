/*
 * Checks the prefix varint writers and readers in both directions against fixed tables, each other
 * and a Python model. The leading one bits of the first byte, the mark, give the length of one to
 * five bytes, and the value follows with its high bits first. The backward form is the same bytes
 * in reverse memory order, read from its end towards lower addresses. Helpers turn the
 * pointer-based calls into byte vectors and pairs of value and length, so a reversed backward
 * result can be compared with a forward one.
 */
#include "core/prefix_varint.h"

#include <gtest/gtest.h>

#include "tests/support/hex_text.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

using bytes = std::vector<unsigned char>;

using test_support::hex_text;

// Writes into the middle of a guarded buffer so stray writes on either side show.
bytes written_forward(uint32_t v) {
    unsigned char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 0xA5);
    // Starting at offset 4 leaves four guard bytes in front and, behind the longest encoding of
    // five bytes, seven more.
    int n = write_prefix_varint(v, buffer + 4);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
    for (int i = 0; i < 16; ++i) {
        if (i < 4 || i >= 4 + n) {
            EXPECT_EQ(buffer[i], 0xA5) << "stray write at " << i << " for " << v;
        }
    }
    return bytes(buffer + 4, buffer + 4 + n);
}

// The bytes as they lie in memory, first to last.
bytes written_backward(uint32_t v) {
    unsigned char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 0xA5);
    // The pointer is one past the encoding: the mark lands at buffer[11] and the rest below it, so
    // 0x4000 fills offsets 9 to 11 with 00 40 c0.
    int n = write_prefix_varint_backward(buffer + 12, v);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
    for (int i = 0; i < 16; ++i) {
        if (i < 12 - n || i >= 12) {
            EXPECT_EQ(buffer[i], 0xA5) << "stray write at " << i << " for " << v;
        }
    }
    return bytes(buffer + 12 - n, buffer + 12);
}

// Reads from a heap block of exactly the encoding's size, so an overread
// is caught by the address sanitizer.
std::pair<uint32_t, int> read_forward(bytes const& b) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[b.size()]);
    std::copy(b.begin(), b.end(), exact.get());
    uint32_t v = 0xDEADBEEF;
    int n = read_prefix_varint(exact.get(), &v);
    return {v, n};
}

// Mirrors read_forward, but the reader gets the end of the block, so reading a byte too many would
// fall before its start.
std::pair<uint32_t, int> read_backward(bytes const& b) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[b.size()]);
    std::copy(b.begin(), b.end(), exact.get());
    uint32_t v = 0xDEADBEEF;
    int n = read_prefix_varint_backward(exact.get() + b.size(), &v);
    return {v, n};
}

bytes reversed(bytes b) { return bytes(b.rbegin(), b.rend()); }

TEST(prefix_varint, known_encodings_both_directions) {
    struct row {
        uint32_t v;
        bytes forward;
    };
    // Up to four bytes, the mark also holds the top bits of the value: 0x1234 splits into 0x12 and
    // 0x34, and 0x80 | 0x12 makes the first byte 0x92.
    row const rows[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x80}},
        {0x1234, {0x92, 0x34}},
        {0x3FFF, {0xBF, 0xFF}},
        {0x4000, {0xC0, 0x40, 0x00}},
        {0x1FFFFF, {0xDF, 0xFF, 0xFF}},
        {0x200000, {0xE0, 0x20, 0x00, 0x00}},
        {0x0FFFFFFF, {0xEF, 0xFF, 0xFF, 0xFF}},
        {0x10000000, {0xF0, 0x10, 0x00, 0x00, 0x00}},
        {0x12345678, {0xF0, 0x12, 0x34, 0x56, 0x78}},
        {0xFFFFFFFF, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(hex_text(written_forward(r.v)), hex_text(r.forward));
        EXPECT_EQ(read_forward(r.forward), std::make_pair(r.v, int(r.forward.size())));
        EXPECT_EQ(hex_text(written_backward(r.v)), hex_text(reversed(r.forward)));
        EXPECT_EQ(read_backward(reversed(r.forward)), std::make_pair(r.v, int(r.forward.size())));
    }
}

TEST(prefix_varint, backward_form_of_0x4000_lies_in_memory_reversed) {
    EXPECT_EQ(hex_text(written_backward(0x4000)), "0040c0");
    EXPECT_EQ(read_backward({0x00, 0x40, 0xC0}), std::make_pair(uint32_t(0x4000), 3));
}

// The four bytes behind a five-byte mark hold all 32 bits of the value, so the mark has none to
// add and 0xFF or 0xF7 must read as 0xF0 does.
TEST(prefix_varint, five_byte_form_ignores_the_low_bits_of_its_mark) {
    EXPECT_EQ(read_forward({0xFF, 0x00, 0x00, 0x01, 0x02}), std::make_pair(uint32_t(0x102), 5));
    EXPECT_EQ(read_backward({0x02, 0x01, 0x00, 0x00, 0xF7}), std::make_pair(uint32_t(0x102), 5));
}

TEST(prefix_varint, sized_writer_uses_exactly_the_given_length) {
    struct row {
        uint32_t v;
        int length;
        bytes forward;  // in reading order, the mark first
    };
    // A longer form than needed is padded with zero bits: 5 in two bytes is 0x80 0x05. Lengths
    // outside 1 to 5 give the five-byte form, as the rows for 0, 6 and -1 show.
    row const rows[] = {
        {5, 1, {0x05}},
        {5, 2, {0x80, 0x05}},
        {5, 3, {0xC0, 0x00, 0x05}},
        {5, 4, {0xE0, 0x00, 0x00, 0x05}},
        {5, 5, {0xF0, 0x00, 0x00, 0x00, 0x05}},
        {5, 0, {0xF0, 0x00, 0x00, 0x00, 0x05}},
        {5, 6, {0xF0, 0x00, 0x00, 0x00, 0x05}},
        {5, -1, {0xF0, 0x00, 0x00, 0x00, 0x05}},
        {0x3FFF, 2, {0xBF, 0xFF}},
        {0x0FFFFFFF, 4, {0xEF, 0xFF, 0xFF, 0xFF}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.v << " in " << r.length);
        unsigned char buffer[12];
        std::fill(std::begin(buffer), std::end(buffer), 0xA5);
        write_prefix_varint_backward_sized(buffer + 8, r.v, r.length);
        int const n = int(r.forward.size());
        bytes const in_memory(buffer + 8 - n, buffer + 8);
        EXPECT_EQ(hex_text(in_memory), hex_text(reversed(r.forward)));
        for (int i = 0; i < 12; ++i) {
            if (i < 8 - n || i >= 8) {
                EXPECT_EQ(buffer[i], 0xA5) << "stray write at " << i;
            }
        }
        // Readers report the length the mark gives, not the shortest one for the value, so padded
        // forms are stepped over whole.
        EXPECT_EQ(read_backward(in_memory), std::make_pair(r.v, n));
        EXPECT_EQ(read_forward(r.forward), std::make_pair(r.v, n));
    }
}

TEST(prefix_varint, sized_writer_keeps_the_length_mark_of_a_value_too_large) {
    unsigned char buffer[2];
    write_prefix_varint_backward_sized(buffer + 2, 0xFFFFFFFF, 2);
    uint32_t v;
    // The value needs five bytes and cannot survive in two, so only the length is checked: a
    // reader still has to step over exactly the space that was set aside.
    EXPECT_EQ(read_prefix_varint_backward(buffer + 2, &v), 2);
}

// The limits are 7, 14, 21 and 28 value bits for one to four bytes; five bytes hold any uint32_t,
// hence the default.
bool in_range_for(uint32_t v, int length) {
    switch (length) {
        case 1: return v < 0x80;
        case 2: return v < 0x4000;
        case 3: return v < 0x200000;
        case 4: return v < 0x10000000;
        default: return true;
    }
}

// Works out the expected length apart from the writer: 300 fails v < 0x80 but passes v < 0x4000,
// which gives 2.
int minimal_length(uint32_t v) {
    for (int length = 1; length < 5; ++length) {
        if (in_range_for(v, length)) return length;
    }
    return 5;
}

// A failed ASSERT returns from this function only, so the calling loop goes on with its next
// value.
void expect_round_trip(uint32_t v) {
    unsigned char buffer[10];
    int const n = write_prefix_varint(v, buffer);
    ASSERT_EQ(n, minimal_length(v)) << v;
    // The complement differs from v in every bit, so a reader that leaves back untouched cannot
    // pass for any v.
    uint32_t back = ~v;
    ASSERT_EQ(read_prefix_varint(buffer, &back), n) << v;
    ASSERT_EQ(back, v);
    ASSERT_EQ(write_prefix_varint_backward(buffer + 10, v), n) << v;
    back = ~v;
    ASSERT_EQ(read_prefix_varint_backward(buffer + 10, &back), n) << v;
    ASSERT_EQ(back, v);
}

// Every value of the 1-, 2- and 3-byte ranges, then the rest of the u32 range
// at a prime stride and around every power of two.
TEST(prefix_varint, round_trips_small_values_exhaustively_and_the_rest_sampled) {
    for (uint32_t v = 0; v < 0x200000; ++v) expect_round_trip(v);
    // The counter has 64 bits because a uint32_t would wrap before it could exceed 0xFFFFFFFF, and
    // the loop would not end.
    for (uint64_t v = 0x200000; v <= 0xFFFFFFFF; v += 65521) expect_round_trip(uint32_t(v));
    for (int bit = 0; bit < 32; ++bit) {
        uint64_t const p = uint64_t(1) << bit;
        for (int64_t d = -3; d <= 3; ++d) {
            // Signed, since the lowest powers go below zero: p = 1 gives -2 to 4, and the check
            // drops -2 and -1.
            int64_t const v = int64_t(p) + d;
            if (v >= 0 && v <= 0xFFFFFFFF) expect_round_trip(uint32_t(v));
        }
    }
    // The stride steps over this value, and the samples around the highest power, 2^31, stop at
    // 2^31 + 3.
    expect_round_trip(0xFFFFFFFF);
}

TEST(prefix_varint, sized_writer_round_trips_in_every_length_that_fits) {
    std::mt19937 rng(108);
    for (int i = 0; i < 20000; ++i) {
        // The random shift spreads the values over all lengths; without it about 15 in 16 would
        // need five bytes.
        uint32_t const v = rng() >> (rng() % 32);
        for (int length = minimal_length(v); length <= 5; ++length) {
            unsigned char buffer[5];
            write_prefix_varint_backward_sized(buffer + 5, v, length);
            uint32_t back = ~v;
            ASSERT_EQ(read_prefix_varint_backward(buffer + 5, &back), length) << v;
            ASSERT_EQ(back, v);
            // rbegin starts at buffer[4], where the mark lies, so this is the encoding in reading
            // order.
            bytes forward(std::rbegin(buffer), std::rbegin(buffer) + length);
            ASSERT_EQ(read_forward(forward), std::make_pair(v, length));
        }
    }
}

// A model of the format written from its table, independent of our code.
constexpr char python_model[] =
    "def enc(v):\n"
    "    if v < 0x80: return bytes([v])\n"
    "    if v < 0x4000: return (0x8000 | v).to_bytes(2, 'big')\n"
    "    if v < 0x200000: return (0xC00000 | v).to_bytes(3, 'big')\n"
    "    if v < 0x10000000: return (0xE0000000 | v).to_bytes(4, 'big')\n"
    "    return b'\\xf0' + v.to_bytes(4, 'big')\n"
    "def dec(b):\n"
    "    f = b[0]\n"
    "    if f < 0x80: return f, 1\n"
    "    if f < 0xC0: return int.from_bytes(b[:2], 'big') & 0x3FFF, 2\n"
    "    if f < 0xE0: return int.from_bytes(b[:3], 'big') & 0x1FFFFF, 3\n"
    "    if f < 0xF0: return int.from_bytes(b[:4], 'big') & 0x0FFFFFFF, 4\n"
    "    return int.from_bytes(b[1:5], 'big'), 5\n";

TEST(prefix_varint, encodes_boundaries_and_random_values_as_a_python_model) {
    std::vector<uint32_t> values;
    for (uint64_t boundary : {0x80ull, 0x4000ull, 0x200000ull, 0x10000000ull, 0x100000000ull}) {
        for (int64_t d = -2; d <= 2; ++d) {
            // A negative d wraps in the unsigned sum and still gives the plain difference, so 0x80
            // with -2 is 0x7E. The check then drops 2^32 and above, leaving 0xFFFFFFFE and
            // 0xFFFFFFFF from the last boundary.
            uint64_t const v = boundary + d;
            if (v <= 0xFFFFFFFF) values.push_back(uint32_t(v));
        }
    }
    values.push_back(0);
    std::mt19937 rng(1108);
    for (int i = 0; i < 3000; ++i) values.push_back(rng() >> (rng() % 32));

    std::string input;
    for (uint32_t v : values) input += std::to_string(v) + "\n";
    std::string const script = std::string(python_model) +
                               "import sys\n"
                               "for line in sys.stdin:\n"
                               "    print(enc(int(line)).hex())\n";
    std::vector<std::string> expected = byte_frames::lines(test_support::run_python(script, input));
    ASSERT_EQ(expected.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(hex_text(written_forward(values[i])), expected[i]) << values[i];
        ASSERT_EQ(hex_text(reversed(written_backward(values[i]))), expected[i]) << values[i];
    }
}

// Every possible first byte, with random bytes behind it, including the
// encodings longer than needed that our writer never makes.
TEST(prefix_varint, decodes_every_mark_byte_as_a_python_model) {
    std::mt19937 rng(2108);
    std::vector<std::string> inputs;
    for (int first = 0; first < 256; ++first) {
        for (int i = 0; i < 8; ++i) {
            // Five bytes let the model read its longest form for any mark; what it does not use is
            // cut off before our readers run.
            std::string b(5, '\0');
            b[0] = char(first);
            for (int j = 1; j < 5; ++j) b[j] = char(rng());
            inputs.push_back(b);
        }
    }
    std::string const script = std::string(python_model) + byte_frames::read_frames_py +
                               "for b in items:\n"
                               "    v, n = dec(b)\n"
                               "    print(v, n)\n";
    std::vector<std::string> expected =
        byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        unsigned long model_value = 0;
        int model_length = 0;
        ASSERT_EQ(std::sscanf(expected[i].c_str(), "%lu %d", &model_value, &model_length), 2);
        // Exactly the encoding's bytes, so reading one more would be caught.
        bytes const forward(inputs[i].begin(), inputs[i].begin() + model_length);
        auto const model = std::make_pair(uint32_t(model_value), model_length);
        EXPECT_EQ(read_forward(forward), model) << hex_text(forward);
        EXPECT_EQ(read_backward(reversed(forward)), model) << hex_text(forward);
    }
}

}  // namespace
