/*
 * Pins down the binary form of `value` from several sides: fixed byte strings, malformed or cut
 * input, a nesting limit, and random values checked against a separate Python model. Most tests go
 * through two helpers, `encode` and `decode`, which wrap the output and input streams; `decode`
 * also reports whether the read succeeded and whether it used up the input. For the random tests,
 * `describe` turns a value into the same text the model prints, so the two sides are compared as
 * strings. The random generators use fixed seeds, so a failing case comes back on the next run.
 */
#include "core/value_binary.h"

#include <gtest/gtest.h>

#include "tests/support/hex_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

using namespace std::string_literals;

using test_support::hex_text;

// Takes two digits at a time, so "c3a9" gives the bytes C3 and A9. An odd last digit is dropped,
// and a pair that does not start with a hex digit makes `std::stoi` throw.
std::string unhex(std::string const& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// Copies the bytes out, so the result does not depend on the stream, which ends with this call. A
// null `begin` gives an empty string.
std::string encode(value const& v) {
    binary_output_stream out;
    out << v;
    return out.begin ? std::string(out.begin, out.end) : std::string();
}

// The bytes in a heap block of exactly their size, so the address sanitizer
// reports any read past them.
struct decoded {
    // Filled in on failure too: several tests look at what a failed read left here.
    value v;
    bool ok = false;
    // True when the read left `cur` at the end of the input. After a success this means no
    // trailing bytes.
    bool at_end = false;
};

// `initial` becomes the target of the read, which lets a test see whether old contents survive a
// failure. The input block is freed on return while the tests go on using `v`, so a decoded value
// must hold its own copy of strings and keys. Empty input works as well: `new char[0]` gives a
// valid pointer to no bytes.
decoded decode(std::string const& bytes, value initial = value()) {
    std::unique_ptr<char[]> exact(new char[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    binary_input_stream in(exact.get(), exact.get() + bytes.size());
    decoded d;
    d.v = std::move(initial);
    in >> d.v;
    d.ok = in.ok();
    d.at_end = in.cur == in.end;
    return d;
}

// Copies the number in the host's byte order. It matches the format, low byte first, on a
// little-endian machine: 3 becomes 03 00 00 00.
std::string u32(uint32_t n) { return std::string(reinterpret_cast<char const*>(&n), 4); }

value integer(int64_t i) { return value::make_int(i); }
value boolean(bool b) { return value::make_bool(b); }
value real(double d) { return value::make_double(d); }

TEST(value_binary, writes_the_documented_bytes) {
    value_array list{integer(1), boolean(true)};
    value_map members;
    members["a"] = value(list);
    // Reads as: kind 06 (object), one member, key length 1, key 61 ("a"); then kind 05 (array),
    // two elements, kind 01 with eight bytes for the integer 1, kind 02 with one byte for true.
    EXPECT_EQ(hex_text(encode(value(members))),
              "06" "01000000" "01000000" "61"
              "05" "02000000" "01" "0100000000000000" "02" "01");

    struct row {
        value v;
        char const* bytes;
    };
    // A null is its kind byte alone. Numbers are stored low byte first, so -2 is FE followed by
    // seven FF, and 1.5, whose bits are 3FF8000000000000, ends in F8 3F. Empty strings, arrays and
    // objects still carry their four-byte zero count.
    row const rows[] = {
        {value(), "00"},
        {integer(-2), "01feffffffffffffff"},
        {boolean(false), "0200"},
        {real(1.5), "03000000000000f83f"},
        {value("ab"), "04020000006162"},
        {value(""), "0400000000"},
        {value(value_array{}), "0500000000"},
        {value(value_map{}), "0600000000"},
    };
    for (row const& r : rows) EXPECT_EQ(hex_text(encode(r.v)), r.bytes) << r.v;
}

// Keys go in out of order and must come out as 42, 62, C3 A9. The last one shows that bytes
// compare as unsigned: as signed chars, C3 would be negative and sort first.
TEST(value_binary, object_members_follow_byte_wise_key_order) {
    value_map members;
    members["b"] = value();
    members["B"] = value();
    members["\xc3\xa9"] = value();
    EXPECT_EQ(hex_text(encode(value(members))),
              "06" "03000000" "0100000042" "00" "0100000062" "00" "02000000c3a9" "00");
}

TEST(value_binary, decodes_the_documented_bytes) {
    decoded d = decode(unhex("06" "01000000" "01000000" "61"
                             "05" "02000000" "01" "0100000000000000" "02" "01"));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.at_end);
    value_map members;
    members["a"] = value(value_array{integer(1), boolean(true)});
    EXPECT_EQ(d.v, value(members));
}

// The target starts with a position of its own, so -1 afterwards shows that the read replaces the
// position along with the contents.
TEST(value_binary, decoded_values_carry_no_source_position) {
    value target("old");
    target.set_source_position(value::make_source_position(3, 4));
    decoded d = decode(unhex("0407000000" "6e6f7468696e67"), target);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.v, value("nothing"));
    EXPECT_EQ(d.v.source_position(), -1);
}

TEST(value_binary, an_unknown_kind_leaves_the_target_and_fails) {
    decoded d = decode(unhex("07"), value("kept"));
    EXPECT_EQ(d.v, value("kept"));
    EXPECT_FALSE(d.ok);

    // Three bytes follow the count of 2, so the count itself is plausible and the failure comes
    // from the element 07. By then the target has already become an array, unlike the top-level
    // case above, where it keeps its old value.
    d = decode(unhex("05" "02000000" "00" "07" "00"));
    EXPECT_FALSE(d.ok) << "an unknown kind inside an array";
    EXPECT_EQ(d.v.kind(), vkARRAY);
}

// Such input does not survive a round trip byte for byte: flag 02 is read as true and written back
// as 01.
TEST(value_binary, any_nonzero_flag_byte_is_true) {
    decoded d = decode(unhex("0202"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.v, boolean(true));
    EXPECT_EQ(hex_text(encode(d.v)), "0201");
}

// The second member is still read in full, or the input would not be used up; only its value, 2,
// is dropped. The object ends up with one member although its count says two.
TEST(value_binary, a_repeated_key_keeps_its_first_value) {
    decoded d = decode(unhex("06" "02000000" "0100000061" "0101000000000000" "00"
                             "0100000061" "0102000000000000" "00"));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.at_end);
    value_map members;
    members["a"] = integer(1);
    EXPECT_EQ(d.v, value(members));
}

TEST(value_binary, a_count_beyond_the_remaining_bytes_fails_without_allocating_for_it) {
    // Nine bytes: a kind, a count of 0xFFFFFFFF and four bytes that cannot
    // hold that many elements.
    std::string const header = std::string("\x05", 1) + u32(0xFFFFFFFF) + std::string(4, '\0');
    ASSERT_EQ(header.size(), 9u);
    decoded d = decode(header);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(d.at_end);
    ASSERT_EQ(d.v.kind(), vkARRAY);
    // An element takes at least one byte, so the four bytes left can justify room for four
    // elements at most.
    EXPECT_LE(d.v.as_array().capacity(), 4u);

    d = decode(std::string("\x06", 1) + u32(0xFFFFFFFF) + std::string(4, '\0'));
    EXPECT_FALSE(d.ok);
    ASSERT_EQ(d.v.kind(), vkOBJECT);
    EXPECT_TRUE(d.v.as_object().empty());

    // The length claims almost 4 GiB with four bytes present. The bound is loose, leaving room for
    // the string's own growth policy, but far below the claimed size.
    d = decode(std::string("\x04", 1) + u32(0xFFFFFFFF) + "abcd");
    EXPECT_FALSE(d.ok);
    ASSERT_EQ(d.v.kind(), vkSTRING);
    EXPECT_LT(d.v.as_string().capacity(), 4096u);
}

TEST(value_binary, counts_are_checked_against_the_least_each_element_takes) {
    // Three nulls in three bytes fit; four do not.
    EXPECT_TRUE(decode(std::string("\x05", 1) + u32(3) + std::string(3, '\0')).ok);
    EXPECT_FALSE(decode(std::string("\x05", 1) + u32(4) + std::string(3, '\0')).ok);
    // An object member takes at least an empty key and a kind byte.
    std::string const empty_key_null = u32(0) + std::string(1, '\0');
    // Each member here is five bytes, four for the key length and one for the kind. Ten bytes
    // therefore satisfy a count of 2, while a count of 3 would need fifteen. The repeated empty
    // key does not make the read fail.
    EXPECT_TRUE(decode(std::string("\x06", 1) + u32(2) + empty_key_null + empty_key_null).ok);
    EXPECT_FALSE(decode(std::string("\x06", 1) + u32(3) + empty_key_null + empty_key_null).ok);
}

// Each level adds five bytes, kind 05 and a count of 1. Nothing closes an array, so the innermost
// value simply follows the last header.
std::string nested_arrays(int depth, std::string const& innermost) {
    std::string bytes;
    for (int i = 0; i < depth; ++i) bytes += std::string("\x05", 1) + u32(1);
    return bytes + innermost;
}

TEST(value_binary, nesting_stops_at_512_levels) {
    // The `s` suffix matters: without it, "\x00" would convert to an empty string and the null's
    // kind byte would be lost.
    EXPECT_TRUE(decode(nested_arrays(511, "\x00"s)).ok) << "511 arrays around a null: 512 values deep";
    EXPECT_FALSE(decode(nested_arrays(512, "\x00"s)).ok);
    // An empty array may itself be the 512th level, since the limit counts values, containers
    // included.
    EXPECT_TRUE(decode(nested_arrays(511, "\x05"s + u32(0))).ok);

    std::string objects;
    // Each level is ten bytes: kind, a count of 1, a key length of 1 and "k". This shows that the
    // limit covers objects as well as arrays.
    for (int i = 0; i < 600; ++i) objects += "\x06"s + u32(1) + u32(1) + "k";
    EXPECT_FALSE(decode(objects + "\x00"s).ok);
}

TEST(value_binary, a_hundred_thousand_nested_arrays_fail_cleanly) {
    decoded d = decode(nested_arrays(100000, "\x00"s));
    EXPECT_FALSE(d.ok);
    // The nesting limit is passed after about 2,560 of the 500,001 bytes, yet `cur` must be at the
    // end, so a failed read may not leave it where decoding stopped.
    EXPECT_TRUE(d.at_end);
    EXPECT_EQ(d.v.kind(), vkARRAY);
}

// A canonical text of a value's structure shared with the Python model:
// doubles by their bits, strings and keys in hexadecimal.
void describe(value const& v, std::string* out) {
    char number[32];
    switch (v.kind()) {
        case vkNULL: *out += "N "; break;
        case vkINT: *out += "I " + std::to_string(v.as_int()) + " "; break;
        case vkBOOL: *out += v.as_bool() ? "B 1 " : "B 0 "; break;
        case vkDOUBLE: {
            uint64_t bits;
            double const d = v.as_double();
            // Comparing bits tells -0.0 from 0.0 and lets a NaN match itself, which `==` would
            // not. 1.5 prints as "D 3ff8000000000000 ".
            std::memcpy(&bits, &d, 8);
            std::snprintf(number, sizeof number, "D %016llx ", static_cast<unsigned long long>(bits));
            *out += number;
            break;
        }
        case vkSTRING: *out += "S " + hex_text(v.as_string()) + ". "; break;
        case vkARRAY:
            *out += "A " + std::to_string(v.as_array().size()) + " ";
            for (value const& element : v.as_array()) describe(element, out);
            break;
        case vkOBJECT:
            *out += "O " + std::to_string(v.as_object().size()) + " ";
            // Members come in the map's order while the model prints them in the order they stand
            // in the bytes, so the comparison also checks the order of the encoded keys.
            for (auto const& [key, member] : v.as_object()) {
                *out += "K " + hex_text(key) + ". ";
                describe(member, out);
            }
            break;
    }
}

std::string described(value const& v) {
    std::string out;
    describe(v, &out);
    return out;
}

std::string random_bytes(std::mt19937_64& rng, size_t max_length) {
    std::string s(rng() % (max_length + 1), '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Arrays and objects are drawn only while `depth` is below 4, so the recursion ends at scalars
// there.
value random_value(std::mt19937_64& rng, int depth) {
    int const kind = static_cast<int>(rng() % (depth < 4 ? 7 : 5));
    switch (kind) {
        case 0: return value();
        // The random shift spreads the sizes, from full 64-bit numbers down to 0 and -1 at a shift
        // of 63.
        case 1: return integer(static_cast<int64_t>(rng()) >> (rng() % 64));
        case 2: return boolean(rng() & 1);
        case 3: {
            uint64_t const bits = rng();
            double d;
            std::memcpy(&d, &bits, 8);
            return real(d);
        }
        case 4: return value(random_bytes(rng, 12));
        case 5: {
            value_array elements;
            for (size_t n = rng() % 6; n > 0; --n) elements.push_back(random_value(rng, depth + 1));
            return value(std::move(elements));
        }
        default: {
            value_map members;
            // Short keys can repeat, in which case the later value replaces the earlier one and
            // the object has fewer than `n` members.
            for (size_t n = rng() % 6; n > 0; --n) members[random_bytes(rng, 4)] = random_value(rng, depth + 1);
            return value(std::move(members));
        }
    }
}

// A decoder and an encoder of the format written from its table,
// independent of our code; both print the canonical text.
constexpr char python_model[] =
    "import struct, random, sys\n"
    "def dec(b, i):\n"
    "    k = b[i]; i += 1\n"
    "    if k == 0: return 'N ', i\n"
    "    if k == 1: return 'I %d ' % struct.unpack_from('<q', b, i)[0], i + 8\n"
    "    if k == 2: return 'B %d ' % (1 if b[i] else 0), i + 1\n"
    "    if k == 3: return 'D %016x ' % struct.unpack_from('<Q', b, i)[0], i + 8\n"
    "    n = struct.unpack_from('<I', b, i)[0]; i += 4\n"
    "    if k == 4: return 'S ' + b[i:i + n].hex() + '. ', i + n\n"
    "    out = ('A %d ' if k == 5 else 'O %d ') % n\n"
    "    for _ in range(n):\n"
    "        if k == 6:\n"
    "            m = struct.unpack_from('<I', b, i)[0]; i += 4\n"
    "            out += 'K ' + b[i:i + m].hex() + '. '; i += m\n"
    "        d, i = dec(b, i); out += d\n"
    "    return out, i\n"
    "def text(s): return struct.pack('<I', len(s)) + s\n"
    "def gen(r, depth):\n"
    "    k = r.randrange(7 if depth < 4 else 5)\n"
    "    if k == 0: return b'\\x00', 'N '\n"
    "    if k == 1:\n"
    "        v = r.randrange(-2**63, 2**63) >> r.randrange(64)\n"
    "        return b'\\x01' + struct.pack('<q', v), 'I %d ' % v\n"
    "    if k == 2:\n"
    "        v = r.randrange(2)\n"
    "        return bytes([2, v]), 'B %d ' % v\n"
    "    if k == 3:\n"
    "        v = r.getrandbits(64)\n"
    "        return b'\\x03' + struct.pack('<Q', v), 'D %016x ' % v\n"
    "    if k == 4:\n"
    "        s = r.randbytes(r.randrange(13))\n"
    "        return b'\\x04' + text(s), 'S ' + s.hex() + '. '\n"
    "    n = r.randrange(6)\n"
    "    if k == 5:\n"
    "        parts = [gen(r, depth + 1) for _ in range(n)]\n"
    "        return (b'\\x05' + struct.pack('<I', n) + b''.join(p[0] for p in parts),\n"
    "                'A %d ' % n + ''.join(p[1] for p in parts))\n"
    "    keys = sorted(set(r.randbytes(r.randrange(5)) for _ in range(n)))\n"
    "    b, d = b'\\x06' + struct.pack('<I', len(keys)), 'O %d ' % len(keys)\n"
    "    for key in keys:\n"
    "        pb, pd = gen(r, depth + 1)\n"
    "        b += text(key) + pb; d += 'K ' + key.hex() + '. ' + pd\n"
    "    return b, d\n";

TEST(value_binary, encodes_as_a_python_model_decodes) {
    std::mt19937_64 rng(1123);
    std::vector<value> values;
    std::vector<std::string> encodings;
    for (int i = 0; i < 400; ++i) {
        values.push_back(random_value(rng, 0));
        encodings.push_back(encode(values.back()));
    }
    // The model does not define `items`; the frame reader placed before this loop has to. Bytes
    // left after a value print as "trailing bytes", which matches no description.
    std::string const script = std::string(python_model) + byte_frames::read_frames_py +
                               "for b in items:\n"
                               "    d, i = dec(b, 0)\n"
                               "    print(d if i == len(b) else 'trailing bytes')\n";
    std::vector<std::string> model =
        byte_frames::lines(test_support::run_python(script, byte_frames::frame(encodings)));
    // Must stop the test here, because the loop below indexes `model` by the number of values.
    ASSERT_EQ(model.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(described(values[i]), model[i]) << hex_text(encodings[i]);
}

TEST(value_binary, decodes_what_a_python_model_encodes) {
    std::string const script = std::string(python_model) +
                               "r = random.Random(2123)\n"
                               "for _ in range(400):\n"
                               "    b, d = gen(r, 0)\n"
                               "    print(b.hex(), d)\n";
    std::vector<std::string> model = byte_frames::lines(test_support::run_python(script));
    ASSERT_EQ(model.size(), 400u);
    for (std::string const& line : model) {
        // The hex has no spaces, so the first one ends it; the description after it has many,
        // including one at its end that must be kept for the comparison.
        size_t const space = line.find(' ');
        std::string const bytes = unhex(line.substr(0, space));
        decoded d = decode(bytes);
        ASSERT_TRUE(d.ok) << line;
        EXPECT_TRUE(d.at_end) << line;
        EXPECT_EQ(described(d.v), line.substr(space + 1));
        // Holds because the model writes flags only as 0 or 1 and keys sorted without repeats.
        // Other accepted input, such as flag 02, would come back as different bytes.
        EXPECT_EQ(encode(d.v), bytes) << "re-encoding gives the model's bytes";
    }
}

// Holds all seven kinds, with an empty string, array, object and key among them. It has no NaN, so
// tests can compare it with `==`.
value sample_value() {
    value_map inner;
    inner["flag"] = boolean(true);
    inner["pi"] = real(3.25);
    inner["text"] = value("h\xc3\xa9llo");
    value_array list{integer(-1), value(), value(inner), value(value_array{}), value(value_map{}), value("")};
    value_map top;
    top["list"] = value(list);
    top["n"] = integer(1234567890123);
    top[""] = value(value_array{boolean(false), real(-0.5)});
    return value(top);
}

// Each cut copy lives in a block of exactly its size (see decode), so an
// overread is a sanitizer report.
TEST(value_binary, every_cut_of_an_encoding_reports_truncation) {
    value const original = sample_value();
    std::string const bytes = encode(original);
    // Starts at 0, so empty input must fail too. No shorter prefix is a complete value, because
    // counts and lengths are stated before what they cover.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        decoded d = decode(bytes.substr(0, cut));
        EXPECT_FALSE(d.ok) << "cut at " << cut;
        EXPECT_TRUE(d.at_end) << "cut at " << cut;
    }
    decoded whole = decode(bytes);
    EXPECT_TRUE(whole.ok);
    EXPECT_TRUE(whole.at_end);
    EXPECT_EQ(whole.v, original);
}

// Nothing separates the items, so each read has to stop exactly after its own last byte for the
// next to start right.
TEST(value_binary, values_follow_each_other_in_one_stream) {
    binary_output_stream out;
    out << sample_value() << 7u << value("after");
    std::string const bytes(out.begin, out.end);
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    value first, last;
    unsigned int between = 0;
    in >> first >> between >> last;
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.cur, in.end);
    EXPECT_EQ(first, sample_value());
    EXPECT_EQ(between, 7u);
    EXPECT_EQ(last, value("after"));
}

}  // namespace
