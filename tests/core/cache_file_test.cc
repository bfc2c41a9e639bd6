/*
 * Checks a cache file format first in memory and then on disk. A file is a 24-byte header holding
 * two 8-byte keys, a 4-byte raw size and a 4-byte payload size, all little-endian, followed by the
 * compressed payload. The small helpers supply default keys and build header bytes by hand, so the
 * layout is tested without relying on the encoder. The later tests go through real paths in a
 * temporary folder and check folder creation, replacement, the read limit and failures.
 */
#include "core/cache_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/compression.h"
#include "core/read_file.h"
#include "core/tempfile.h"
#include "core/write_file.h"

namespace {

constexpr uint64_t key1 = 0x0123456789abcdefull;
constexpr uint64_t key2 = 7;

// Seeded by n, so the same size gives the same bytes on each call. About one draw in four adds a
// random byte and the rest add a repeated word, which gives data that compresses but is not
// uniform. The loop can overshoot by up to five bytes, and the resize trims that.
std::string sample(size_t n) {
    std::mt19937 rng(static_cast<unsigned>(n));
    std::string s;
    while (s.size() < n) s += rng() % 4 == 0 ? std::string(1, static_cast<char>(rng())) : std::string("cache ");
    s.resize(n);
    return s;
}

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void. After a failed
// encode the caller still gets whatever is in the string.
std::string encode(std::string const& data, uint64_t k1 = key1, uint64_t k2 = key2) {
    std::string file;
    EXPECT_TRUE(encode_cache_file(data.data(), data.size(), k1, k2, &file));
    return file;
}

bool decode(std::string const& file, std::string* data, uint64_t k1 = key1, uint64_t k2 = key2) {
    return decode_cache_file(file.data(), file.data() + file.size(), k1, k2, data);
}

// Writes the lowest byte first: le(5000, 4) gives 88 13 00 00, since 5000 is 0x1388. Bits above
// the requested width are dropped.
std::string le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

TEST(cache_file, round_trips) {
    for (size_t n : {0ul, 1ul, 100ul, 65536ul, 1ul << 20}) {
        std::string data = sample(n);
        std::string file = encode(data);
        // Starting from "old" shows that decoding replaces the output instead of appending to it.
        std::string back = "old";
        ASSERT_TRUE(decode(file, &back)) << n;
        EXPECT_TRUE(back == data) << n;
    }
}

TEST(cache_file, header_fields_are_little_endian_in_order) {
    std::string data = sample(5000);
    std::string file = encode(data, 0x88168db2928e0f0full, 0x1122334455667788ull);
    // Stops before substr, which throws when its start lies past the end of the string.
    ASSERT_GT(file.size(), cache_file_header_size);
    std::string const payload = file.substr(cache_file_header_size);
    // The literal is read as a C string, so the keys in this test must not contain a zero byte,
    // which would cut the expected text short.
    EXPECT_EQ(file.substr(0, 24), "\x0f\x0f\x8e\x92\xb2\x8d\x16\x88"
                                  "\x88\x77\x66\x55\x44\x33\x22\x11" +
                                      le(5000, 4) + le(payload.size(), 4));
    // The payload is a plain method-3 block.
    std::string raw;
    ASSERT_TRUE(decompress_to_buffer(3, payload.data(), payload.size(), &raw, data.size()));
    EXPECT_TRUE(raw == data);
}

TEST(cache_file, reads_a_file_assembled_by_hand) {
    std::string data = sample(3000);
    std::string block;
    compress_to_buffer(3, data.data(), data.size(), &block);
    // Building the file without the encoder keeps a mistake shared by encoder and decoder from
    // passing unnoticed.
    std::string file = le(key1, 8) + le(key2, 8) + le(data.size(), 4) + le(block.size(), 4) + block;
    std::string back;
    ASSERT_TRUE(decode(file, &back));
    EXPECT_TRUE(back == data);
}

TEST(cache_file, empty_input_is_a_bare_header) {
    std::string file = encode("");
    // No compressed block is stored for empty data, so both sizes are 0 and the file ends after 24
    // bytes.
    EXPECT_EQ(file, le(key1, 8) + le(key2, 8) + le(0, 4) + le(0, 4));
    std::string back = "old";
    EXPECT_TRUE(decode(file, &back));
    EXPECT_TRUE(back.empty());
}

TEST(cache_file, refuses_damaged_or_foreign_files) {
    std::string const data = sample(4000);
    std::string const file = encode(data);
    std::string const payload = file.substr(24);
    struct damaged_case {
        char const* name;
        std::string bytes;
    };
    // The sizes one off show that the unpacked length must equal the header's raw size exactly,
    // not merely fit in it. The garbled case keeps the header and the first 16 payload bytes, so
    // both stored sizes still look right and only the block's contents are bad.
    std::vector<damaged_case> cases = {
        {"other first key", encode(data, key1 + 1, key2)},
        {"other second key", encode(data, key1, key2 + 1)},
        {"payload one byte short", file.substr(0, file.size() - 1)},
        {"payload one byte long", file + "x"},
        {"raw size one less", le(key1, 8) + le(key2, 8) + le(data.size() - 1, 4) + le(payload.size(), 4) + payload},
        {"raw size one more", le(key1, 8) + le(key2, 8) + le(data.size() + 1, 4) + le(payload.size(), 4) + payload},
        {"raw size 0 with a payload", le(key1, 8) + le(key2, 8) + le(0, 4) + le(payload.size(), 4) + payload},
        {"huge raw size", le(key1, 8) + le(key2, 8) + le(0xFFFFFFFF, 4) + le(payload.size(), 4) + payload},
        {"raw size just over the ceiling",
         le(key1, 8) + le(key2, 8) + le(max_cache_file_data_size + 1, 4) + le(payload.size(), 4) + payload},
        {"payload garbled", file.substr(0, 40) + std::string(file.size() - 40, '\xff')},
    };
    // Covers each length below a full header, from the empty file to 23 bytes.
    for (size_t cut = 0; cut < 24; ++cut) cases.push_back({"short header", file.substr(0, cut)});
    for (auto const& c : cases) {
        std::string back = "old";
        EXPECT_FALSE(decode(c.bytes, &back)) << c.name;
        EXPECT_TRUE(back.empty()) << c.name;
    }
}

TEST(cache_file, refuses_to_encode_more_than_the_ceiling) {
    char byte = 0;
    std::string file = "old";
    // The size is refused before the data is touched.
    EXPECT_FALSE(encode_cache_file(&byte, max_cache_file_data_size + 1, key1, key2, &file));
    EXPECT_TRUE(file.empty());
}

// Names come in whatever order readdir gives, so sort them before comparing more than one. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> folder_entries(std::string const& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

TEST(cache_file, write_makes_folders_and_reads_back) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    // Neither of these two nested folders exists yet, so the write has to create both.
    std::string const folder = std::string(dir->path()) + "/Cache/Default";
    std::string const path = folder + "/Test.cache";
    std::string data = sample(20000);
    ASSERT_TRUE(write_cache_file(path.c_str(), key1, key2, data.data(), data.size()));

    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: access for the
    // owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string back;
    ASSERT_TRUE(read_cache_file(path.c_str(), key1, key2, &back, 0x40000000));
    EXPECT_TRUE(back == data);
    // Flipping the lowest bit of one key is enough for a refusal. The output still holds the data
    // from the read above, so the next check proves that a failed read clears it.
    EXPECT_FALSE(read_cache_file(path.c_str(), key1 ^ 1, key2, &back, 0x40000000));
    EXPECT_TRUE(back.empty());

    // Replacing the file leaves nothing else in its folder.
    std::string other = sample(10);
    // The new data is far shorter than the 20000 bytes before it, so a leftover tail of the old
    // file would make the read fail or differ.
    ASSERT_TRUE(write_cache_file(path.c_str(), key1, key2, other.data(), other.size()));
    ASSERT_TRUE(read_cache_file(path.c_str(), key1, key2, &back, 0x40000000));
    EXPECT_EQ(back, other);
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"Test.cache"});
}

TEST(cache_file, read_honours_the_limit_and_missing_files) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string const path = std::string(dir->path()) + "/Limit.cache";
    std::string data = sample(5000);
    ASSERT_TRUE(write_cache_file(path.c_str(), key1, key2, data.data(), data.size()));
    std::string file;
    // Reads the stored bytes to learn the size on disk, because the limit applies to the
    // compressed file and not to the 5000 raw bytes. The limit is inclusive: the exact size is
    // accepted and one less is refused.
    ASSERT_TRUE(read_file(path.c_str(), &file, 0x40000000, nullptr));

    std::string back = "old";
    EXPECT_FALSE(read_cache_file(path.c_str(), key1, key2, &back, file.size() - 1));
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(read_cache_file(path.c_str(), key1, key2, &back, file.size()));
    EXPECT_TRUE(back == data);

    back = "old";
    EXPECT_FALSE(read_cache_file((path + ".missing").c_str(), key1, key2, &back, 0x40000000));
    EXPECT_TRUE(back.empty());
}

TEST(cache_file, write_fails_where_no_folder_can_be_made) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    std::string const blocker = std::string(dir->path()) + "/plain";
    // A plain file stands where a parent folder is needed, so no folder can be created below it,
    // whatever the user's permissions.
    ASSERT_TRUE(write_file(blocker.c_str(), "x", 1, 0));
    std::string const path = blocker + "/Sub/Test.cache";
    EXPECT_FALSE(write_cache_file(path.c_str(), key1, key2, "data", 4));
}

}  // namespace
