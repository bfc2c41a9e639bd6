/*
 * Runs compression methods 0 to 3 through round trips, size limits, damaged input and exchanges
 * with other codecs. Method 0 is the zlib format, and methods 1 to 3 all produce plain LZ4 blocks.
 * Seeded generators supply random and compressible bytes, which are packed and then unpacked with
 * the raw size passed alongside, because decoding demands exactly that size. The last tests trade
 * length-prefixed items with Python and blocks with the lz4 program, which would reveal an error
 * that our two directions share and a round trip therefore hides.
 */
#include "core/compression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

constexpr int all_methods[] = {0, 1, 2, 3};
// These methods differ in how they search, not in their output format, so blocks made elsewhere
// can be decoded below with method 1 alone.
constexpr int lz4_methods[] = {1, 2, 3};

// Such bytes hardly compress, so they exercise the case where the packed form is larger than the
// input.
std::string random_bytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Words from a small vocabulary with the odd random byte: compresses well but
// not trivially, like settings and source text.
std::string compressible_bytes(std::mt19937& rng, size_t n) {
    static char const* const words[] = {"settings", "{", "}", "\"key\": ", "true", ",\n", "    ", "value", "42"};
    // Both ranges include their ends: pick covers the nine words and must grow with the list, and
    // noise yields a raw byte in about one draw of 41.
    std::uniform_int_distribution<int> pick(0, 8), noise(0, 40);
    std::string s;
    while (s.size() < n) {
        s += noise(rng) == 0 ? std::string(1, static_cast<char>(rng())) : words[pick(rng)];
    }
    // The last word may overshoot, so the text is cut to exactly n bytes; for n = 0 the loop does
    // not run and the result is empty.
    s.resize(n);
    return s;
}

struct input_case {
    std::string name;
    std::string bytes;
};

// Sizes around LZ4's 64 KiB window and minimum match rules, and a few MB.
std::vector<input_case> round_trip_inputs() {
    std::mt19937 rng(1234);
    std::vector<input_case> out;
    for (size_t n : {0ul, 1ul, 12ul, 13ul, 255ul, 256ul, 65535ul, 65536ul, 65537ul, 3ul << 20}) {
        out.push_back({"random_" + std::to_string(n), random_bytes(rng, n)});
        out.push_back({"text_" + std::to_string(n), compressible_bytes(rng, n)});
    }
    out.push_back({"zeros_1MiB", std::string(1 << 20, '\0')});
    return out;
}

// Splits the scripts' output into items, each behind a 4-byte little-endian length. The bytes 02
// 00 00 00 'a' 'b' give the item "ab" and move i from 0 to 6. A last item that is cut short is
// returned short, so callers compare both the count and the contents.
std::vector<std::string> unframe(std::string const& data) {
    std::vector<std::string> items;
    size_t i = 0;
    while (i + 4 <= data.size()) {
        uint32_t n = 0;
        // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set
        // the higher bits of the length.
        for (int b = 0; b < 4; ++b) n |= uint32_t(static_cast<unsigned char>(data[i + b])) << (8 * b);
        items.push_back(data.substr(i + 4, n));
        i += 4 + n;
    }
    return items;
}

// The returned size is dropped here; a failed call shows up as an empty string, since even empty
// input packs into at least one byte.
std::string compress(int method, std::string const& raw) {
    std::string out;
    compress_to_buffer(method, raw.data(), raw.size(), &out);
    return out;
}

TEST(compression, round_trips_every_method) {
    for (auto const& input : round_trip_inputs()) {
        for (int method : all_methods) {
            SCOPED_TRACE(input.name + " method " + std::to_string(method));
            std::string packed;
            unsigned long n = compress_to_buffer(method, input.bytes.data(), input.bytes.size(), &packed);
            // Zero is the failure result, so a success must be distinguishable from it even for
            // the empty input.
            ASSERT_GT(n, 0u);
            ASSERT_EQ(packed.size(), n);
            EXPECT_LE(n, compressed_size_bound(method, input.bytes.size()));
            std::string raw;
            ASSERT_TRUE(decompress_to_buffer(method, packed.data(), packed.size(), &raw, input.bytes.size()));
            EXPECT_TRUE(raw == input.bytes);
        }
    }
}

// One buffer reused for blocks of other sizes holds exactly the latest block.
TEST(compression, reused_buffer_holds_only_the_latest_result) {
    std::mt19937 rng(2);
    std::vector<std::string> raws = {random_bytes(rng, 5000), compressible_bytes(rng, 100), "",
                                     compressible_bytes(rng, 9000)};
    for (int method : all_methods) {
        // The buffer starts longer than any block below, and the sizes go down to zero and up
        // again, so leftovers of an earlier result would make the comparison fail.
        std::string out(20000, '#');
        for (auto const& raw : raws) {
            std::string packed = compress(method, raw);
            ASSERT_TRUE(decompress_to_buffer(method, packed.data(), packed.size(), &out, raw.size()));
            EXPECT_TRUE(out == raw) << "method " << method << " size " << raw.size();
            // Half a block must fail and also clear the buffer, which at this point still holds
            // the good result of the call before.
            EXPECT_FALSE(decompress_to_buffer(method, packed.data(), packed.size() / 2, &out, raw.size()));
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(compression, compressible_input_shrinks) {
    std::mt19937 rng(5);
    std::string text = compressible_bytes(rng, 100000);
    for (int method : all_methods) {
        EXPECT_LT(compress(method, text).size(), text.size() / 2) << "method " << method;
    }
    // Level 9 searches harder than level 2.
    EXPECT_LE(compress(2, text).size(), compress(3, text).size());
}

TEST(compression, output_never_passes_the_capacity) {
    std::mt19937 rng(9);
    std::string raw = random_bytes(rng, 5000);
    for (int method : all_methods) {
        SCOPED_TRACE(method);
        // The exact packed size is the boundary: full - 1 must be refused, and full must be
        // enough, even though it may lie below compressed_size_bound.
        unsigned long const full = compress(method, raw).size();
        for (unsigned long capacity : {0ul, 1ul, full / 2, full - 1}) {
            // The 64 bytes after the capacity are a guard area filled with a known pattern; any
            // change there means a write past the limit that was passed in.
            std::string out(capacity + 64, '\x5a');
            EXPECT_EQ(compress_data(method, raw.data(), raw.size(), out.data(), capacity), 0u) << capacity;
            EXPECT_EQ(out.substr(capacity), std::string(64, '\x5a')) << "wrote past capacity " << capacity;
        }
        std::string out(full, '\0');
        EXPECT_EQ(compress_data(method, raw.data(), raw.size(), out.data(), full), full);
    }
}

TEST(compression, bounds) {
    for (unsigned long n : {0ul, 1ul, 255ul, 1000000ul, 0x7E000000ul}) {
        // The division rounds down: 255 bytes give 255 + 1 + 16 = 272, and 1000000 give 1000000 +
        // 3921 + 16 = 1003937.
        for (int method : lz4_methods) EXPECT_EQ(compressed_size_bound(method, n), n + n / 255 + 16);
    }
    // 0x7E000000 is the largest LZ4 input, so one byte more yields 0, which callers must read as
    // "cannot compress" and not as a buffer size. Method 0 has no limit at this point.
    for (int method : lz4_methods) EXPECT_EQ(compressed_size_bound(method, 0x7E000001ul), 0u);
    EXPECT_GT(compressed_size_bound(0, 0x7E000001ul), 0x7E000001ul);
    EXPECT_EQ(compressed_size_bound(4, 100), 0u);
    EXPECT_EQ(compressed_size_bound(-1, 100), 0u);
}

TEST(compression, refuses_unknown_methods_and_lz4_inputs_over_its_limit) {
    char source[16] = {};
    char out[64];
    for (int method : {-1, 4, 100}) {
        EXPECT_EQ(compress_data(method, source, sizeof source, out, sizeof out), 0u);
        EXPECT_FALSE(decompress_data(method, source, sizeof source, out, sizeof out));
        // Old contents make it visible that a refused call empties the buffer instead of leaving
        // it alone.
        std::string buffer = "old";
        EXPECT_EQ(compress_to_buffer(method, source, sizeof source, &buffer), 0u);
        EXPECT_TRUE(buffer.empty());
        EXPECT_FALSE(decompress_to_buffer(method, source, sizeof source, &buffer, 4));
        EXPECT_TRUE(buffer.empty());
    }
    // The length is refused before a byte of the source is read.
    for (int method : lz4_methods) EXPECT_EQ(compress_data(method, source, 0x7E000001ul, out, sizeof out), 0u);
}

TEST(compression, wrong_raw_sizes_fail) {
    std::mt19937 rng(3);
    std::string raw = compressible_bytes(rng, 10000);
    for (int method : all_methods) {
        SCOPED_TRACE(method);
        std::string packed = compress(method, raw);
        std::string out = "old";
        // The raw size is an exact claim, not an upper limit. For these 10000 bytes, 9999 and
        // 10001 both fail, as do 0, 1 and 20000.
        for (unsigned long size : {0ul, 1ul, raw.size() - 1, raw.size() + 1, raw.size() * 2}) {
            EXPECT_FALSE(decompress_to_buffer(method, packed.data(), packed.size(), &out, size)) << size;
            EXPECT_TRUE(out.empty());
        }
        // The same through a caller's buffer: one byte more room than needed.
        std::string room(raw.size() + 1, '\0');
        EXPECT_FALSE(decompress_data(method, packed.data(), packed.size(), room.data(), room.size()));
    }
}

TEST(compression, truncated_streams_fail) {
    std::mt19937 rng(4);
    // The compressible part yields matches and the random tail yields long literal runs, so the
    // cuts fall inside both kinds of data.
    std::string raw = compressible_bytes(rng, 3000) + random_bytes(rng, 500);
    for (int method : all_methods) {
        SCOPED_TRACE(method);
        std::string packed = compress(method, raw);
        // Tries each proper prefix, including the empty one, with the correct raw size, so the
        // missing bytes are the sole reason to fail.
        for (size_t cut = 0; cut < packed.size(); ++cut) {
            std::string out;
            EXPECT_FALSE(decompress_to_buffer(method, packed.data(), cut, &out, raw.size())) << "cut at " << cut;
        }
        // Trailing bytes are not part of a block either.
        std::string longer = packed + "x";
        std::string out;
        EXPECT_FALSE(decompress_to_buffer(method, longer.data(), longer.size(), &out, raw.size()));
    }
}

TEST(compression, huge_claimed_raw_size_fails_without_allocating) {
    std::mt19937 rng(6);
    std::string raw = compressible_bytes(rng, 1000);
    for (int method : all_methods) {
        // The packed data stands for 1000 bytes, while the claims below are 16 TiB and 4 GiB less
        // one byte. The claim must therefore be rejected before it is used to size the buffer.
        std::string packed = compress(method, raw);
        std::string out;
        // Under AddressSanitizer an attempt to allocate this aborts the test.
        EXPECT_FALSE(decompress_to_buffer(method, packed.data(), packed.size(), &out, 1ul << 44)) << method;
        // This value fits in 32 unsigned bits but would turn into -1 in a signed int.
        EXPECT_FALSE(decompress_to_buffer(method, packed.data(), packed.size(), &out, 0xFFFFFFFFul)) << method;
    }
}

// The largest expansion each format allows must still decode: a megabyte of
// zeros packs into a few kilobytes.
TEST(compression, highly_repetitive_input_decodes) {
    // This is the counterpart of the test above: a check that rejects absurd sizes must still
    // admit real ratios. An LZ4 length byte stands for at most 255 bytes, so these 8 MiB need
    // roughly 33000 bytes packed.
    std::string zeros(8 << 20, '\0');
    for (int method : all_methods) {
        std::string packed = compress(method, zeros);
        std::string out;
        ASSERT_TRUE(decompress_to_buffer(method, packed.data(), packed.size(), &out, zeros.size())) << method;
        EXPECT_TRUE(out == zeros);
    }
}

TEST(compression, damaged_blocks_never_write_past_the_capacity) {
    std::mt19937 rng(8);
    std::string raw = compressible_bytes(rng, 4000);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int method : all_methods) {
        std::string const packed = compress(method, raw);
        // The upper end is inclusive, hence the - 1, which relies on the packed data not being
        // empty.
        std::uniform_int_distribution<size_t> where(0, packed.size() - 1);
        for (int round = 0; round < 300; ++round) {
            std::string damaged = packed;
            // Rounds cycle through one, two and three replacements. Positions may coincide and a
            // new byte may equal the old one, so a round can leave the block intact.
            for (int flips = 1 + round % 3; flips > 0; --flips) damaged[where(rng)] = static_cast<char>(byte(rng));
            std::string out(raw.size() + 64, '\x5a');
            // The result is ignored on purpose, because damaged data may still decode to something
            // of the right size. What counts is that the guard bytes past the capacity survive.
            decompress_data(method, damaged.data(), damaged.size(), out.data(), raw.size());
            ASSERT_EQ(out.substr(raw.size()), std::string(64, '\x5a')) << "method " << method << " round " << round;
        }
    }
}

TEST(compression, zlib_agrees_with_python) {
    std::mt19937 rng(11);
    std::vector<std::string> raws = byte_frames::random_byte_strings(rng, 20, 3000);
    raws.push_back("");
    raws.push_back(compressible_bytes(rng, 200000));
    raws.push_back(random_bytes(rng, 1 << 20));

    // Ours compressed, Python's zlib decompresses.
    std::vector<std::string> packed;
    for (auto const& raw : raws) packed.push_back(compress(0, raw));
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import zlib\n"
                         "for item in items:\n"
                         "    out = zlib.decompress(item)\n"
                         "    sys.stdout.buffer.write(struct.pack('<I', len(out)) + out)\n";
    std::vector<std::string> unpacked = unframe(test_support::run_python(script, byte_frames::frame(packed)));
    // The count is asserted first because the loop indexes both lists; a script that stopped early
    // would otherwise lead to reads past the end.
    ASSERT_EQ(unpacked.size(), raws.size());
    for (size_t i = 0; i < raws.size(); ++i) EXPECT_TRUE(unpacked[i] == raws[i]) << "item " << i;

    // Python compressed at several levels, ours decompresses.
    script = std::string(byte_frames::read_frames_py) +
             "import zlib\n"
             "for item in items:\n"
             "    for level in (1, 6, 9):\n"
             "        out = zlib.compress(item, level)\n"
             "        sys.stdout.buffer.write(struct.pack('<I', len(out)) + out)\n";
    std::vector<std::string> theirs = unframe(test_support::run_python(script, byte_frames::frame(raws)));
    ASSERT_EQ(theirs.size(), raws.size() * 3);
    for (size_t i = 0; i < theirs.size(); ++i) {
        // Python writes three results per input, one for each level, so item 7 belongs to raws[2]
        // at level 6.
        std::string const& raw = raws[i / 3];
        std::string out;
        ASSERT_TRUE(decompress_to_buffer(0, theirs[i].data(), theirs[i].size(), &out, raw.size())) << "item " << i;
        EXPECT_TRUE(out == raw) << "item " << i;
    }
}

// The lz4 program's legacy frame is a magic number followed by blocks, each
// behind its 4-byte compressed size, holding 8 MiB of input apiece: for
// smaller inputs, one plain block of exactly the kind ours are.
constexpr uint32_t lz4_legacy_magic = 0x184C2102;

// Puts the lowest byte first, whatever the machine's byte order: 0x184C2102 becomes 02 21 4C 18.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

TEST(compression, lz4_agrees_with_the_lz4_program) {
    if (!test_support::have_program("lz4")) GTEST_SKIP() << "the lz4 program is not installed";
    std::mt19937 rng(12);
    // The largest input is 2 MiB, well below the 8 MiB a legacy block holds, so each frame needs a
    // single block.
    std::vector<std::string> raws = {"a", random_bytes(rng, 300), compressible_bytes(rng, 65537),
                                     random_bytes(rng, 70000), compressible_bytes(rng, 2 << 20)};
    for (size_t i = 0; i < raws.size(); ++i) {
        std::string const& raw = raws[i];
        for (int method : lz4_methods) {
            SCOPED_TRACE("input " + std::to_string(i) + " method " + std::to_string(method));
            std::string block = compress(method, raw);
            std::string frame = le32(lz4_legacy_magic) + le32(static_cast<uint32_t>(block.size())) + block;
            auto decoded = test_support::run_command({"lz4", "-d", "-c", "-q"}, frame);
            ASSERT_EQ(decoded.exit_status, 0);
            EXPECT_TRUE(decoded.out == raw);
        }
        for (char const* level : {"-1", "-9"}) {
            SCOPED_TRACE(std::string("input ") + std::to_string(i) + " lz4 " + level);
            // The -l option selects the legacy frame, whose fixed 8-byte header can be taken apart
            // by hand below.
            auto encoded = test_support::run_command({"lz4", "-l", level, "-c", "-q"}, raw);
            ASSERT_EQ(encoded.exit_status, 0);
            std::string const& frame = encoded.out;
            ASSERT_GE(frame.size(), 8u);
            ASSERT_EQ(frame.substr(0, 4), le32(lz4_legacy_magic));
            // If the size field does not cover the whole rest of the output, another block follows
            // and the decoding below would take its header for data.
            ASSERT_EQ(frame.substr(4, 4), le32(static_cast<uint32_t>(frame.size() - 8))) << "more than one block";
            std::string out;
            // Skips 4 bytes of magic and 4 of size, since our decoder expects the bare block.
            ASSERT_TRUE(decompress_to_buffer(1, frame.data() + 8, frame.size() - 8, &out, raw.size()));
            EXPECT_TRUE(out == raw);
        }
    }
}

// Python's LZ4 block binding is a second, independent codec. Debian installs
// it for the system interpreter, which need not be the first python3 on PATH.
TEST(compression, lz4_blocks_agree_with_python_lz4) {
    char const* python = "/usr/bin/python3";
    if (test_support::run_command({python, "-c", "import lz4.block"}).exit_status != 0)
        GTEST_SKIP() << "python3-lz4 is not installed";
    std::mt19937 rng(13);
    std::vector<std::string> raws = byte_frames::random_byte_strings(rng, 10, 3000);
    raws.push_back(compressible_bytes(rng, 70000));
    raws.push_back(random_bytes(rng, 1 << 20));

    for (int method : lz4_methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        std::vector<std::string> items;
        for (auto const& raw : raws) {
            // A plain block does not record its raw size, so sizes and blocks alternate in the
            // list and the script pairs items[0::2] with items[1::2].
            items.push_back(le32(static_cast<uint32_t>(raw.size())));
            items.push_back(compress(method, raw));
        }
        std::string script = std::string(byte_frames::read_frames_py) +
                             "import lz4.block\n"
                             "for size, block in zip(items[0::2], items[1::2]):\n"
                             "    n = struct.unpack('<I', size)[0]\n"
                             "    out = lz4.block.decompress(block, uncompressed_size=n)\n"
                             "    sys.stdout.buffer.write(struct.pack('<I', len(out)) + out)\n";
        // Uses run_command with the fixed interpreter path, because the module was found in that
        // interpreter and another python3 may lack it.
        auto done = test_support::run_command({python, "-c", script}, byte_frames::frame(items));
        ASSERT_EQ(done.exit_status, 0);
        std::vector<std::string> unpacked = unframe(done.out);
        ASSERT_EQ(unpacked.size(), raws.size());
        for (size_t i = 0; i < raws.size(); ++i) EXPECT_TRUE(unpacked[i] == raws[i]) << "item " << i;
    }

    // Their blocks, default and high compression, decompress with ours.
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import lz4.block\n"
                         "for item in items:\n"
                         "    for mode, level in (('default', 0), ('high_compression', 9)):\n"
                         "        out = lz4.block.compress(item, mode=mode, compression=level, store_size=False)\n"
                         "        sys.stdout.buffer.write(struct.pack('<I', len(out)) + out)\n";
    // The script passes store_size=False, as Python's lz4 would otherwise put a size in front of
    // the block that our decoder would read as block data.
    auto done = test_support::run_command({python, "-c", script}, byte_frames::frame(raws));
    ASSERT_EQ(done.exit_status, 0);
    std::vector<std::string> theirs = unframe(done.out);
    ASSERT_EQ(theirs.size(), raws.size() * 2);
    for (size_t i = 0; i < theirs.size(); ++i) {
        // Each input comes back twice, first in default mode and then in high compression, so item
        // 5 is the high compression form of raws[2].
        std::string const& raw = raws[i / 2];
        std::string out;
        ASSERT_TRUE(decompress_to_buffer(1, theirs[i].data(), theirs[i].size(), &out, raw.size())) << "item " << i;
        EXPECT_TRUE(out == raw) << "item " << i;
        // A block that claims one byte more than it holds is refused.
        EXPECT_FALSE(decompress_to_buffer(1, theirs[i].data(), theirs[i].size(), &out, raw.size() + 1)) << "item " << i;
    }
}

}  // namespace
