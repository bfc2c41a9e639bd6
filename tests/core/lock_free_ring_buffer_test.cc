#include "core/lock_free_ring_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr unsigned long C = lock_free_ring_buffer::capacity;

// The producer's and the consumer's private positions beside a zeroed ring.
struct ring_fixture {
    std::unique_ptr<lock_free_ring_buffer> ring = std::make_unique<lock_free_ring_buffer>();
    ring_cursor producer;
    ring_cursor consumer;

    unsigned long put(std::vector<unsigned char> const& bytes) {
        ring_transfer const t = ring->write_bytes(&producer, bytes.data(), bytes.size());
        EXPECT_FALSE(t.corrupt);
        return t.bytes;
    }
    std::vector<unsigned char> take(unsigned long n) {
        std::vector<unsigned char> out(n);
        ring_transfer const t = ring->read_bytes(&consumer, out.data(), n);
        EXPECT_FALSE(t.corrupt);
        out.resize(t.bytes);
        return out;
    }
};

std::vector<unsigned char> random_bytes(std::mt19937& rng, unsigned long n) {
    std::vector<unsigned char> out(n);
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

TEST(lock_free_ring_buffer, starts_empty_and_holds_one_byte_less_than_its_size) {
    ring_fixture f;
    EXPECT_EQ(f.take(10).size(), 0u);
    std::mt19937 rng(1);
    auto const all = random_bytes(rng, C);
    EXPECT_EQ(f.put(all), C - 1);
    EXPECT_EQ(f.put({1}), 0u) << "a full ring takes no further byte";
    EXPECT_EQ(f.ring->write_index.load(), C - 1);

    EXPECT_EQ(f.take(1)[0], all[0]);
    EXPECT_EQ(f.put({7, 8}), 1u) << "one byte read makes room for one";
    auto const rest = f.take(C);
    ASSERT_EQ(rest.size(), C - 1);
    EXPECT_TRUE(std::equal(all.begin() + 1, all.end() - 1, rest.begin()));
    EXPECT_EQ(rest.back(), 7);
    EXPECT_EQ(f.ring->read_index.load(), 0u) << "the read index wrapped to 0";
}

TEST(lock_free_ring_buffer, data_straddling_the_end_comes_out_whole_from_both_halves) {
    ring_fixture f;
    std::mt19937 rng(2);
    // Park both sides 10 bytes before the end.
    ASSERT_EQ(f.put(random_bytes(rng, C - 10)), C - 10);
    ASSERT_EQ(f.take(C - 10).size(), C - 10);
    auto const straddling = random_bytes(rng, 100);
    ASSERT_EQ(f.put(straddling), 100u);
    EXPECT_EQ(f.ring->write_index.load(), 90u);
    EXPECT_EQ(std::memcmp(f.ring->data + C - 10, straddling.data(), 10), 0);
    EXPECT_EQ(std::memcmp(f.ring->data, straddling.data() + 10, 90), 0);
    EXPECT_EQ(f.take(100), straddling);
}

// Random writes and reads of every size against a byte queue: what comes
// out, how much is accepted and where the published indices stand.
TEST(lock_free_ring_buffer, matches_a_byte_queue_over_random_transfers) {
    ring_fixture f;
    std::deque<unsigned char> model;
    std::mt19937 rng(3);
    std::uniform_int_distribution<unsigned long> size_class(0, 3), small(0, 64), large(0, C + 1000);
    for (int step = 0; step < 600; ++step) {
        unsigned long const n = size_class(rng) == 0 ? large(rng) : small(rng) * (1 + size_class(rng) * 300);
        if (rng() % 2) {
            auto const bytes = random_bytes(rng, n);
            unsigned long const room = C - 1 - model.size();
            ASSERT_EQ(f.put(bytes), std::min(n, room)) << "step " << step;
            model.insert(model.end(), bytes.begin(), bytes.begin() + std::min(n, room));
        } else {
            auto const got = f.take(n);
            ASSERT_EQ(got.size(), std::min<unsigned long>(n, model.size())) << "step " << step;
            ASSERT_TRUE(std::equal(got.begin(), got.end(), model.begin())) << "step " << step;
            model.erase(model.begin(), model.begin() + got.size());
        }
        ASSERT_EQ(f.ring->write_index.load(), f.producer.own);
        ASSERT_EQ(f.ring->read_index.load(), f.consumer.own);
        ASSERT_EQ((f.producer.own - f.consumer.own + C) % C, model.size());
    }
}

// Each side reports how full it found the ring: from the last position of
// the peer it saw, refreshed when that one does not allow the transfer.
TEST(lock_free_ring_buffer, transfers_report_how_full_they_found_the_ring) {
    ring_fixture f;
    std::mt19937 rng(4);
    EXPECT_EQ(f.ring->write_bytes(&f.producer, random_bytes(rng, 100).data(), 100).used_before, 0u);
    EXPECT_EQ(f.ring->write_bytes(&f.producer, random_bytes(rng, 50).data(), 50).used_before, 100u);
    std::vector<unsigned char> sink(C);
    ring_transfer t = f.ring->read_bytes(&f.consumer, sink.data(), 10);
    EXPECT_EQ(t.bytes, 10u);
    EXPECT_EQ(t.used_before, 150u);
    // The rest of the room, then a full ring seen by the reader.
    auto const rest = random_bytes(rng, C);
    t = f.ring->write_bytes(&f.producer, rest.data(), rest.size());
    EXPECT_EQ(t.bytes, C - 1 - 140);
    EXPECT_EQ(t.used_before, 140u);
    t = f.ring->read_bytes(&f.consumer, sink.data(), C);
    EXPECT_EQ(t.bytes, C - 1);
    EXPECT_EQ(t.used_before, C - 1);
}

// The peer's index comes from memory another process writes: one outside
// the ring is reported, nothing is copied and our own position stays.
TEST(lock_free_ring_buffer, a_peer_index_outside_the_ring_is_reported_and_nothing_moves) {
    for (uint64_t bad : {uint64_t(C), uint64_t(C + 1), ~uint64_t(0), uint64_t(1) << 40}) {
        ring_fixture f;
        f.ring->read_index.store(bad);
        // More than the room last seen, so the writer loads the index.
        std::vector<unsigned char> bytes(C, 0xAB);
        ring_transfer t = f.ring->write_bytes(&f.producer, bytes.data(), bytes.size());
        EXPECT_TRUE(t.corrupt) << bad;
        EXPECT_EQ(t.bytes, 0u);
        EXPECT_EQ(f.producer.own, 0u);
        EXPECT_EQ(f.ring->write_index.load(), 0u);
        EXPECT_EQ(f.ring->data[0], 0);

        f.ring->read_index.store(0);
        f.ring->write_index.store(bad);
        unsigned char sink[16];
        std::memset(sink, 0x5A, sizeof sink);
        t = f.ring->read_bytes(&f.consumer, sink, sizeof sink);
        EXPECT_TRUE(t.corrupt) << bad;
        EXPECT_EQ(f.consumer.own, 0u);
        EXPECT_EQ(f.ring->read_index.load(), 0u);
        EXPECT_EQ(sink[0], 0x5A);
    }
}

}  // namespace
