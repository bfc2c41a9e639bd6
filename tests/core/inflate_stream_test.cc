#include "core/inflate_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/compression.h"

namespace {

std::string deflated(std::string const& raw) {
    std::string out;
    EXPECT_GT(compress_to_buffer(0, raw.data(), raw.size(), &out), 0u);
    return out;
}

struct pieces_case {
    unsigned long input_piece;
    unsigned long output_room;
};

// Whatever the sizes of the pieces, the stream gives back the bytes, counts
// every input byte as consumed and ends exactly once.
TEST(inflate_stream, any_pieces_give_back_the_bytes) {
    std::mt19937 rng(3);
    std::string raw;
    while (raw.size() < 200000) raw += rng() % 4 ? "tree entry " : std::string(1, static_cast<char>(rng()));
    std::string const packed = deflated(raw);
    for (pieces_case c : {pieces_case{1, 1}, {3, 1000}, {1024, 7}, {packed.size(), raw.size()}}) {
        inflate_stream z;
        std::string out;
        unsigned long at = 0;
        inflate_stream::state status = inflate_stream::state::more;
        while (status == inflate_stream::state::more) {
            char room[100000];
            unsigned long const in = std::min(c.input_piece, packed.size() - at);
            auto step = z.step(packed.data() + at, in, room, std::min<unsigned long>(c.output_room, sizeof room));
            ASSERT_FALSE(step.consumed == 0 && step.produced == 0 && step.status == inflate_stream::state::more);
            at += step.consumed;
            out.append(room, step.produced);
            status = step.status;
        }
        EXPECT_EQ(status, inflate_stream::state::end);
        EXPECT_EQ(at, packed.size());
        EXPECT_EQ(out, raw);
        EXPECT_EQ(z.step(nullptr, 0, nullptr, 0).status, inflate_stream::state::end);
    }
}

TEST(inflate_stream, stops_at_the_end_of_the_stream_and_reports_damage) {
    std::string const packed = deflated("hello hello hello");
    std::string const trailing = packed + "TRAILER";
    inflate_stream z;
    char room[64];
    auto step = z.step(trailing.data(), trailing.size(), room, sizeof room);
    EXPECT_EQ(step.status, inflate_stream::state::end);
    EXPECT_EQ(step.consumed, packed.size());
    EXPECT_EQ(std::string(room, step.produced), "hello hello hello");

    z.reset();
    std::string damaged = packed;
    damaged[0] = static_cast<char>(damaged[0] ^ 0xff);
    EXPECT_EQ(z.step(damaged.data(), damaged.size(), room, sizeof room).status, inflate_stream::state::error);

    z.reset();
    auto cut = z.step(packed.data(), packed.size() - 5, room, sizeof room);
    EXPECT_EQ(cut.status, inflate_stream::state::more);
    EXPECT_EQ(z.step(nullptr, 0, room, sizeof room).produced, 0u);
}

TEST(inflate_stream, the_size_bound_holds_for_the_most_compressible_input) {
    std::string const zeros(10 << 20, '\0');
    std::string const packed = deflated(zeros);
    EXPECT_GE(largest_inflated_size(packed.size()), zeros.size());
}

}  // namespace
