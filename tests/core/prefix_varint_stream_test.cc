// Prefix varints on the binary streams: the reader takes the length the
// first byte announces only when that many bytes remain.

#include <gtest/gtest.h>

#include <string>

#include "core/prefix_varint_stream.h"

namespace {

TEST(prefix_varint_stream, numbers_round_trip_and_cut_encodings_fail_the_stream) {
    // The values sit on both sides of the length limits: 0x7f takes one byte and 0x80 two, 0x3fff
    // two and 0x4000 three.
    for (uint32_t v : {0u, 0x7fu, 0x80u, 300u, 0x3fffu, 0x4000u, 0x1fffffu, 0x200000u, 0xfffffffu, 0xffffffffu}) {
        binary_output_stream out;
        write_prefix_varint(out, v);
        std::string const bytes(out.begin, out.end);
        binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
        EXPECT_EQ(read_prefix_varint(in), v);
        EXPECT_TRUE(in.ok());
        EXPECT_EQ(in.remaining(), 0u);
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            binary_input_stream short_in(bytes.data(), bytes.data() + cut);
            EXPECT_EQ(read_prefix_varint(short_in), 0u) << v << " cut at " << cut;
            EXPECT_FALSE(short_in.ok());
            // A cut encoding is used up whole, so no later read can take its tail for a number.
            EXPECT_EQ(short_in.remaining(), 0u);
        }
    }
}

TEST(prefix_varint_stream, a_read_at_the_end_gives_0_and_stays) {
    char const byte = 5;
    binary_input_stream in(&byte, &byte + 1);
    EXPECT_EQ(read_prefix_varint(in), 5u);
    EXPECT_EQ(read_prefix_varint(in), 0u);
    // The 0 is the same as for a cut encoding, but the stream stays ok, so only ok() tells the two
    // apart.
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.cur, in.end);
}

}  // namespace
