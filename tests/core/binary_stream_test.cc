/*
 * Tests the byte format that binary_output_stream writes and binary_input_stream reads, and how
 * both handle their memory. Output tests compare the written bytes as hex with literals or with
 * Python's struct module. Input tests read from heap blocks of exact size and check the values,
 * the position and ok(), above all when the input ends too early. The last group looks at begin,
 * end, limit and owned to follow the output buffer through growth, reserve and moves, both for
 * blocks the stream allocates and for buffers a caller lends or hands over.
 */
#include "core/binary_stream.h"

#include <gtest/gtest.h>

#include "tests/support/hex_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// A stream that has not allocated yet has a null begin and counts as empty output.
std::string output_of(binary_output_stream const& out) {
    return out.begin ? std::string(out.begin, out.end) : std::string();
}

using test_support::hex_text;

// T is deduced from the argument, so the casts at the calls decide which operator<< is tested.
template <typename T>
std::string encoded(T const& v) {
    binary_output_stream out;
    out << v;
    return hex_text(output_of(out));
}

// The bytes in a heap block of exactly their size, so that the address
// sanitizer sees any read past them.
struct exact_copy {
    explicit exact_copy(std::string const& bytes) : data(new char[bytes.size()]), size(bytes.size()) {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    // The stream only points into data, so this object must outlive the stream and any substring
    // read from it.
    binary_input_stream stream() const { return binary_input_stream(data.get(), data.get() + size); }
    std::unique_ptr<char[]> data;
    size_t size;
};

// The low byte comes first: 0x0102 is written as 02 01, and 1.0f, whose bits are 0x3f800000, as 00
// 00 80 3f. Negative zero differs from zero only in the sign bit, which lands in the last byte.
TEST(binary_output_stream, writes_each_type_in_its_little_endian_width) {
    EXPECT_EQ(encoded(1u), "01000000");
    EXPECT_EQ(encoded(static_cast<signed char>(-2)), "fe");
    EXPECT_EQ(encoded(static_cast<unsigned char>(0xAB)), "ab");
    EXPECT_EQ(encoded(true), "01");
    EXPECT_EQ(encoded(false), "00");
    EXPECT_EQ(encoded(static_cast<short>(-2)), "feff");
    EXPECT_EQ(encoded(static_cast<unsigned short>(0x0102)), "0201");
    EXPECT_EQ(encoded(-2), "feffffff");
    EXPECT_EQ(encoded(1.0f), "0000803f");
    EXPECT_EQ(encoded(0x0102030405060708l), "0807060504030201");
    EXPECT_EQ(encoded(0xFFFFFFFFFFFFFFFEul), "feffffffffffffff");
    EXPECT_EQ(encoded(1.0), "000000000000f03f");
    EXPECT_EQ(encoded(-0.0), "0000000000000080");
}

// The length is a four-byte little-endian count and no terminator follows the bytes. A null char
// pointer is written like an empty string, and a zero byte inside a std::string is counted and
// kept, so three bytes stay three.
TEST(binary_output_stream, writes_byte_strings_as_length_and_bytes) {
    EXPECT_EQ(encoded(std::string("ab")), "020000006162");
    EXPECT_EQ(encoded(substring("ab")), "020000006162");
    EXPECT_EQ(encoded("ab"), "020000006162");
    EXPECT_EQ(encoded(std::vector<unsigned char>{0x61, 0x62}), "020000006162");
    string_buffer buffer;
    buffer.append(substring("ab"));
    EXPECT_EQ(encoded(buffer), "020000006162");
    EXPECT_EQ(encoded(std::string()), "00000000");
    EXPECT_EQ(encoded(static_cast<char const*>(nullptr)), "00000000");
    EXPECT_EQ(encoded(std::string("a\0b", 3)), "03000000610062");
}

TEST(binary_output_stream, writes_chain_and_raw_bytes_append) {
    binary_output_stream out;
    write(out, "xyz", 0);
    EXPECT_EQ(out.begin, nullptr) << "an empty write allocates nothing";
    out << 1u << static_cast<unsigned char>(2) << "c";
    write(out, "xyz", 3);
    // In order: the four bytes of 1u, the single byte 02, then length 1 and the letter c, and last
    // the three raw bytes, which get no length in front.
    EXPECT_EQ(hex_text(output_of(out)), "010000000201000000" "63" "78797a");
}

// Mixed fields of every fixed width against Python's struct module.
TEST(binary_output_stream, matches_python_struct_packing) {
    std::mt19937_64 rng(123);
    std::string fields;
    binary_output_stream out;
    // The ten cases take turns, so each type is written 30 times at varying offsets. Every case
    // also adds a text line with the struct format code and the value, from which Python packs the
    // same field.
    for (int i = 0; i < 300; ++i) {
        uint64_t const r = rng();
        char line[96];
        switch (i % 10) {
            case 0: out << static_cast<signed char>(r); std::snprintf(line, sizeof line, "b %d\n", static_cast<signed char>(r)); break;
            case 1: out << static_cast<unsigned char>(r); std::snprintf(line, sizeof line, "B %u\n", static_cast<unsigned char>(r)); break;
            case 2: out << static_cast<short>(r); std::snprintf(line, sizeof line, "h %d\n", static_cast<short>(r)); break;
            case 3: out << static_cast<unsigned short>(r); std::snprintf(line, sizeof line, "H %u\n", static_cast<unsigned short>(r)); break;
            case 4: out << static_cast<int>(r); std::snprintf(line, sizeof line, "i %d\n", static_cast<int>(r)); break;
            case 5: out << static_cast<unsigned int>(r); std::snprintf(line, sizeof line, "I %u\n", static_cast<unsigned int>(r)); break;
            case 6: out << static_cast<long>(r); std::snprintf(line, sizeof line, "q %ld\n", static_cast<long>(r)); break;
            case 7: out << static_cast<unsigned long>(r); std::snprintf(line, sizeof line, "Q %lu\n", static_cast<unsigned long>(r)); break;
            case 8: {
                // Dividing a random signed integer gives finite values of both signs, which a
                // random bit pattern would not guarantee. Nine significant digits are enough to
                // restore a float from text, and 17 below are enough for a double.
                float const f = static_cast<float>(static_cast<double>(static_cast<int64_t>(r)) / 1e9);
                out << f;
                std::snprintf(line, sizeof line, "f %.9g\n", static_cast<double>(f));
                break;
            }
            default: {
                double const d = static_cast<double>(static_cast<int64_t>(r)) / 3e5;
                out << d;
                std::snprintf(line, sizeof line, "d %.17g\n", d);
                break;
            }
        }
        fields += line;
    }
    // The '<' prefix selects little-endian order with standard sizes and no alignment padding, so
    // q and Q take eight bytes, as long does here.
    std::string const script =
        "import sys, struct\n"
        "out = b''\n"
        "for line in sys.stdin:\n"
        "    code, text = line.split()\n"
        "    out += struct.pack('<' + code, float(text) if code in 'fd' else int(text))\n"
        "print(out.hex())\n";
    std::string expected = test_support::run_python(script, fields);
    ASSERT_FALSE(expected.empty());
    // Drops the newline that print adds after the hex text.
    expected.pop_back();
    EXPECT_EQ(hex_text(output_of(out)), expected);
}

TEST(binary_input_stream, reads_back_what_was_written) {
    binary_output_stream out;
    string_buffer buffer;
    buffer.append(substring("buffer"));
    // Several values fit only their own type: 250, 60000, 4000000000 and 18000000000000000000 are
    // too large for the signed type of the same width, so reading with the wrong sign would change
    // them. The string carries a zero byte, which must not end it.
    out << static_cast<signed char>(-5) << static_cast<unsigned char>(250) << true << static_cast<short>(-300)
        << static_cast<unsigned short>(60000) << -70000 << 4000000000u << 2.5f << -5000000000l << 18000000000000000000ul
        << 0.1 << substring("view") << std::string("str\0ing", 7) << "c-string" << buffer
        << std::vector<unsigned char>{0, 255, 7};
    exact_copy const bytes(output_of(out));
    binary_input_stream in = bytes.stream();

    signed char sc;
    unsigned char uc;
    bool b;
    short s;
    unsigned short us;
    int i;
    unsigned int ui;
    float f;
    long l;
    unsigned long ul;
    double d;
    substring view;
    std::string str, c_string;
    string_buffer read_buffer;
    std::vector<unsigned char> vec;
    in >> sc >> uc >> b >> s >> us >> i >> ui >> f >> l >> ul >> d >> view >> str >> c_string >> read_buffer >> vec;
    EXPECT_TRUE(in.ok());
    // Nothing may be left over: a reader that took fewer bytes than the writer produced would stop
    // short of the end.
    EXPECT_EQ(in.cur, in.end);
    EXPECT_EQ(sc, -5);
    EXPECT_EQ(uc, 250);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(us, 60000);
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(l, -5000000000l);
    EXPECT_EQ(ul, 18000000000000000000ul);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(view.str(), "view");
    EXPECT_GE(view.begin, bytes.data.get()) << "a substring is a view into the input";
    EXPECT_LT(view.begin, bytes.data.get() + bytes.size);
    EXPECT_EQ(str, std::string("str\0ing", 7));
    EXPECT_EQ(c_string, "c-string");
    EXPECT_EQ(read_buffer.str(), "buffer");
    EXPECT_EQ(vec, (std::vector<unsigned char>{0, 255, 7}));
}

TEST(binary_input_stream, any_nonzero_byte_reads_as_true) {
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // literal at once.
    exact_copy const bytes(std::string("\x00\x01\x02\xff", 4));
    binary_input_stream in = bytes.stream();
    bool flags[4];
    for (bool& flag : flags) in >> flag;
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_TRUE(flags[2]);
    EXPECT_TRUE(flags[3]);
    EXPECT_TRUE(in.ok());
}

// An int needs four bytes and three are left. The result is 0 rather than a number made from the
// three bytes, and the position still moves to the end, so later reads find nothing.
TEST(binary_input_stream, a_short_number_reads_as_zero_and_ends_the_stream) {
    exact_copy const bytes("\x01\x02\x03");
    binary_input_stream in = bytes.stream();
    int i = 99;
    in >> i;
    EXPECT_EQ(i, 0);
    EXPECT_EQ(in.cur, in.end);
    EXPECT_FALSE(in.ok());

    // The targets start with other contents, which shows that a failed read overwrites them with
    // zero or empty instead of leaving them as they were.
    unsigned char c = 9;
    double d = 9;
    std::string s = "old";
    substring view("old");
    in >> c >> d >> s >> view;
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(s, "");
    EXPECT_TRUE(view.empty());
    EXPECT_FALSE(in.ok());
}

// ok() turns false when a read asks for more than is left, not when the position reaches the end.
// Here 2a 00 00 00 gives 42 and uses up the input exactly.
TEST(binary_input_stream, an_exactly_sized_read_is_not_a_failure) {
    exact_copy const bytes(std::string("\x2a\x00\x00\x00", 4));
    binary_input_stream in = bytes.stream();
    int i = 0;
    in >> i;
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(in.ok());
    char raw[1];
    EXPECT_EQ(read(in, raw, 0), 0u);
    EXPECT_TRUE(in.ok()) << "reading nothing at the end is fine";
}

// A declared length of 10 with 4 bytes left.
std::string const truncated_item = std::string("\x0a\x00\x00\x00", 4) + "abcd";

// The same input goes through each of the four byte-string readers. They cut the declared 10 down
// to the 4 bytes present, deliver those and mark the stream as failed. The owning targets are
// filled beforehand to show that reading replaces their contents and does not append.
TEST(binary_input_stream, a_truncated_string_holds_the_bytes_that_remain_and_fails) {
    {
        exact_copy const bytes(truncated_item);
        binary_input_stream in = bytes.stream();
        substring view;
        in >> view;
        EXPECT_EQ(view.str(), "abcd");
        EXPECT_EQ(in.cur, in.end);
        EXPECT_FALSE(in.ok());
    }
    {
        exact_copy const bytes(truncated_item);
        binary_input_stream in = bytes.stream();
        std::string s = "previous content";
        in >> s;
        EXPECT_EQ(s, "abcd");
        EXPECT_FALSE(in.ok());
    }
    {
        exact_copy const bytes(truncated_item);
        binary_input_stream in = bytes.stream();
        string_buffer buffer;
        buffer.append(substring("previous content"));
        in >> buffer;
        EXPECT_EQ(buffer.str(), "abcd");
        EXPECT_FALSE(in.ok());
    }
    {
        exact_copy const bytes(truncated_item);
        binary_input_stream in = bytes.stream();
        // Longer than the result, so the read must also shrink the vector, from 20 elements to 4.
        std::vector<unsigned char> vec(20, 1);
        in >> vec;
        EXPECT_EQ(vec, (std::vector<unsigned char>{'a', 'b', 'c', 'd'}));
        EXPECT_FALSE(in.ok());
    }
}

// The prefix declares 4294967295 bytes and two follow. The bound on capacity shows that the string
// is sized by what is present, so a corrupt length cannot demand gigabytes.
TEST(binary_input_stream, a_huge_declared_length_allocates_nothing_for_it) {
    exact_copy const bytes(std::string("\xff\xff\xff\xff", 4) + "xy");
    binary_input_stream in = bytes.stream();
    std::string s;
    in >> s;
    EXPECT_EQ(s, "xy");
    EXPECT_LT(s.capacity(), 4096u);
    EXPECT_FALSE(in.ok());
}

TEST(binary_input_stream, raw_reads_copy_what_remains) {
    exact_copy const bytes("abcdef");
    binary_input_stream in = bytes.stream();
    char out[8] = {};
    EXPECT_EQ(read(in, out, 4), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_TRUE(in.ok());
    // The marker bytes show that the second read, which asks for 8 and gets 2, leaves the rest of
    // the destination alone.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(read(in, out, 8), 2u);
    EXPECT_EQ(std::string(out, 8), "ef######");
    EXPECT_EQ(in.cur, in.end);
    EXPECT_FALSE(in.ok());
}

TEST(binary_input_stream, reading_an_empty_input_gives_zeros) {
    // A pair of null pointers is a valid empty input, and reads on it behave as at the end of any
    // other.
    binary_input_stream in(nullptr, nullptr);
    unsigned long ul = 1;
    std::vector<unsigned char> vec{1};
    in >> ul >> vec;
    EXPECT_EQ(ul, 0u);
    EXPECT_TRUE(vec.empty());
    EXPECT_FALSE(in.ok());
}

// Writes `total` bytes in pieces of `piece` and checks the stream holds them all.
void write_pattern(binary_output_stream& out, std::string* expected, size_t total, size_t piece) {
    // The last piece may be shorter: 5000 bytes in pieces of 997 are five full writes and one of
    // 15. Bytes are appended to expected, so several calls add up, and callers compare it with the
    // stream.
    for (size_t written = 0; written < total; written += piece) {
        std::string chunk;
        // The factor 7 is odd, so the byte values repeat only after 256 positions, and a lost or
        // shifted piece shows up in the comparison. The position starts at 0 again in each call.
        for (size_t i = 0; i < piece && written + i < total; ++i) chunk += static_cast<char>((written + i) * 7);
        write(out, chunk.data(), chunk.size());
        *expected += chunk;
    }
}

// The whole size of the buffer, including what is already written; a stream without a buffer gives
// 0.
size_t capacity_of(binary_output_stream const& out) { return static_cast<size_t>(out.limit - out.begin); }

TEST(binary_output_stream, first_allocation_of_an_empty_stream_is_256_bytes) {
    binary_output_stream out;
    EXPECT_EQ(out.begin, nullptr);
    out << 1;
    EXPECT_GE(capacity_of(out), 256u);
    EXPECT_LT(capacity_of(out), 512u) << "started from 256, not from a doubling";
    EXPECT_TRUE(out.owned);
}

// Unlike write with length 0, which leaves begin null, alloc(0) creates the buffer and returns a
// usable pointer, while the contents stay empty.
TEST(binary_output_stream, alloc_of_nothing_still_makes_the_first_buffer) {
    binary_output_stream out;
    char* p = out.alloc(0);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(out.begin, out.end);
    EXPECT_GE(capacity_of(out), 256u);
}

TEST(binary_output_stream, outgrowing_a_callers_buffer_moves_to_an_own_block) {
    // The stream is told of 16 bytes only; the 8 behind them are guards that must keep their '#'.
    char callers[16 + 8];
    std::memset(callers, '#', sizeof callers);
    binary_output_stream out(callers, 16, false);
    std::string expected;
    write_pattern(out, &expected, 16, 4);
    EXPECT_EQ(out.begin, callers) << "16 bytes fit the caller's buffer";
    EXPECT_FALSE(out.owned);
    // Four more bytes make 20, which no longer fit, so the 16 written so far are copied to a new
    // block of twice the size.
    write_pattern(out, &expected, 4, 4);
    EXPECT_NE(out.begin, callers);
    EXPECT_TRUE(out.owned);
    EXPECT_GE(capacity_of(out), 32u);
    EXPECT_LT(capacity_of(out), 64u) << "16 doubled once";
    EXPECT_EQ(output_of(out), expected);
    EXPECT_EQ(std::string(callers, 16), expected.substr(0, 16)) << "the caller's bytes stay";
    EXPECT_EQ(std::string(callers + 16, 8), std::string(8, '#')) << "nothing written past the caller's capacity";
}

// Twenty bytes never fit into 16, so the write goes to the new block as a whole. No first part of
// it may land in the caller's buffer.
TEST(binary_output_stream, one_write_larger_than_a_callers_buffer_leaves_it_untouched) {
    char callers[16];
    std::memset(callers, '#', sizeof callers);
    binary_output_stream out(callers, sizeof callers, false);
    std::string expected;
    write_pattern(out, &expected, 20, 20);
    EXPECT_EQ(output_of(out), expected);
    EXPECT_GE(capacity_of(out), 32u);
    EXPECT_EQ(std::string(callers, 16), std::string(16, '#'));
}

TEST(binary_output_stream, an_owned_callers_buffer_is_grown_and_freed) {
    void* block = std::malloc(8);
    // Passing true hands the malloc block to the stream, so the test does not free it. With 8
    // bytes of room and pieces of 13, the first write already has to replace it.
    binary_output_stream out(block, 8, true);
    std::string expected;
    write_pattern(out, &expected, 100000, 13);
    EXPECT_EQ(output_of(out), expected);
    EXPECT_TRUE(out.owned);
    // The leak checker of the sanitizer build tells when the block is not freed.
}

TEST(binary_output_stream, grows_geometrically_and_keeps_every_byte) {
    binary_output_stream out;
    std::string expected;
    std::vector<size_t> capacities;
    for (int round = 0; round < 200; ++round) {
        write_pattern(out, &expected, 5000, 997);
        // Records each new capacity once, over 200 rounds that write a million bytes in total.
        if (capacities.empty() || capacities.back() != capacity_of(out)) capacities.push_back(capacity_of(out));
    }
    EXPECT_EQ(output_of(out), expected);
    // Doubling keeps the number of copies small as the output grows. One byte less is accepted, so
    // 1024 may be followed by 2047.
    for (size_t i = 1; i < capacities.size(); ++i) EXPECT_GE(capacities[i], 2 * capacities[i - 1] - 1);
}

TEST(binary_output_stream, reserve_grows_only_when_needed_and_keeps_the_bytes) {
    binary_output_stream out;
    out << 0x11223344u;
    char* const first = out.begin;
    size_t const capacity = capacity_of(out);
    // The argument is the total capacity, not additional room: four bytes are already in use, yet
    // asking for the present capacity changes nothing.
    out.reserve(capacity);
    EXPECT_EQ(out.begin, first);
    EXPECT_EQ(capacity_of(out), capacity);
    out.reserve(100000);
    EXPECT_GE(capacity_of(out), 100000u);
    EXPECT_EQ(hex_text(output_of(out)), "44332211");
}

TEST(binary_output_stream, reserve_on_a_callers_buffer_copies_the_bytes_out) {
    char callers[8];
    binary_output_stream out(callers, sizeof callers, false);
    out << 7;
    out.reserve(4);
    EXPECT_EQ(out.begin, callers);
    // One byte more than the caller's 8 forces an own block, although only four bytes are in use,
    // and those must move along.
    out.reserve(9);
    EXPECT_NE(out.begin, callers);
    EXPECT_TRUE(out.owned);
    EXPECT_EQ(hex_text(output_of(out)), "07000000");
}

// One block passes from a to b to c without being copied, as the equal pointers show. The source
// is left with null pointers and owned set, the state of a new stream, so it neither frees the
// block a second time nor loses its use for later writes.
TEST(binary_output_stream, moves_hand_over_the_buffer) {
    binary_output_stream a;
    a << 1;
    char* const block = a.begin;
    binary_output_stream b(std::move(a));
    EXPECT_EQ(b.begin, block);
    EXPECT_EQ(hex_text(output_of(b)), "01000000");
    EXPECT_EQ(a.begin, nullptr);
    EXPECT_EQ(a.end, nullptr);
    EXPECT_EQ(a.limit, nullptr);
    EXPECT_TRUE(a.owned);

    binary_output_stream c;
    c << 2;  // freed by the assignment, or the leak checker complains
    c = std::move(b);
    EXPECT_EQ(c.begin, block);
    EXPECT_EQ(b.begin, nullptr);
    EXPECT_TRUE(b.owned);
    auto& same_stream = c;  // through a reference, so compilers do not flag the self-move
    // A self-move must keep the contents; releasing the old buffer before looking at the source
    // would destroy them.
    c = std::move(same_stream);
    EXPECT_EQ(hex_text(output_of(c)), "01000000");

    // The moved-from stream works as a new one.
    a << 3;
    EXPECT_EQ(hex_text(output_of(a)), "03000000");
}

TEST(binary_output_stream, moving_a_callers_buffer_keeps_it_unowned) {
    char callers[8];
    binary_output_stream a(callers, sizeof callers, false);
    a << 5;
    binary_output_stream b;
    b << 6;
    // The owned flag has to travel with the pointer. If b kept its own true, it would later free
    // an array on the stack. The block b held before is replaced here.
    b = std::move(a);
    EXPECT_EQ(b.begin, callers);
    EXPECT_FALSE(b.owned);
    EXPECT_EQ(hex_text(output_of(b)), "05000000");
}

}  // namespace
